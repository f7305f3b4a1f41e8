#include "app/Classes/shell/OptionsBar.h"

#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/RoundedButton.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace {

// The thin separator after a control that asks for spacing.
class SpacerView : public QWidget {
public:
    SpacerView(int height, QWidget* parent) : QWidget(parent) { setFixedSize(1, height); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), NamedColors::named(QStringLiteral("titleColor"), 0.1));
    }
};

} // namespace

OptionsBar::OptionsBar(QWidget* parent) : QWidget(parent), m_stackView(new QHBoxLayout(this)) {
    m_stackView->setContentsMargins(16, 0, 16, 0);
    m_stackView->setSpacing(12);
    m_stackView->addStretch(1);
    setFixedHeight(28);
}

void OptionsBar::removeAllControls() {
    for (QWidget* control : controls()) {
        m_stackView->removeWidget(control);
        control->hide();
        if (dynamic_cast<SpacerView*>(control))
            delete control;
        else
            control->setParent(nullptr);
    }
}

void OptionsBar::addControl(QWidget* view, bool addSpacing) {
    update();
    if (auto* button = qobject_cast<RoundedButton*>(view)) {
        button->setType(RoundedButtonType::small);
        button->setBezel(BezelType::mouseOverFill);
        button->setCornerRadius(3.0);
    }
    // Before the stretch that keeps the controls at the leading edge.
    const int end = m_stackView->count() - 1;
    m_stackView->insertWidget(end, view, 0, Qt::AlignVCenter);
    view->show();
    if (addSpacing) {
        const int height = int(std::lround(view->sizeHint().height() * 0.8));
        m_stackView->insertWidget(end + 1, new SpacerView(height, this), 0, Qt::AlignVCenter);
    }
}

QList<QWidget*> OptionsBar::controls() const {
    QList<QWidget*> list;
    for (int i = 0; i < m_stackView->count(); ++i)
        if (QWidget* widget = m_stackView->itemAt(i)->widget())
            list.append(widget);
    return list;
}

void OptionsBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    const QColor title = NamedColors::named(QStringLiteral("titleColor"), 0.7);
    const QColor button = NamedColors::named(QStringLiteral("buttonColor"), 0.4);
    for (QWidget* control : controls()) {
        if (auto* rounded = qobject_cast<RoundedButton*>(control)) {
            if (rounded->titleColor() != title)
                rounded->setTitleColor(title);
            if (rounded->filledTitleColor() != title)
                rounded->setFilledTitleColor(title);
            if (rounded->buttonColor() != button)
                rounded->setButtonColor(button);
        }
    }
}
