#include "PlinthWidgets/Label.h"

#include <QtWidgets/QLabel>

QLabel* makeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}
