#include "app/Classes/controls/ScreenView.h"

#include <QtWidgets/QLayout>

ScreenView::ScreenView(ViewController& controller) : ControllerView(controller) {}

void ScreenView::layoutNow() {
    if (layout())
        layout()->activate();
}

QWidget* ScreenView::widget(ViewController& controller) {
    return dynamic_cast<QWidget*>(controller.view());
}
