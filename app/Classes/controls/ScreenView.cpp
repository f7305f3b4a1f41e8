#include "app/Classes/controls/ScreenView.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"

#include <QtWidgets/QLayout>

ScreenView::ScreenView(ViewController& controller) : ControllerView(controller) {}

ScreenView::~ScreenView() {
    Theme::shared().removeObserver(this);
}

void ScreenView::setBackgroundColorName(const QString& name) {
    if (m_backgroundColorName.isEmpty())
        Theme::shared().addObserver(
            this,
            [this](EventProtocol*, const QVariant&) {
                setBackgroundColor(NamedColors::named(m_backgroundColorName));
            },
            Theme::Event::changed);
    m_backgroundColorName = name;
    setBackgroundColor(NamedColors::named(name));
}

void ScreenView::layoutNow() {
    if (layout())
        layout()->activate();
}

QWidget* ScreenView::widget(ViewController& controller) {
    return dynamic_cast<QWidget*>(controller.view());
}
