#include "app/Classes/shell/ClickThroughView.h"

ClickThroughView::ClickThroughView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
