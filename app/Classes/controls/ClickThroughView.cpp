#include "app/Classes/controls/ClickThroughView.h"

ClickThroughView::ClickThroughView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
