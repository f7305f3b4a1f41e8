#include "app/Classes/shell/ActionButton.h"

ActionButton::ActionButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        if (clickedHandler)
            clickedHandler(this);
    });
}
