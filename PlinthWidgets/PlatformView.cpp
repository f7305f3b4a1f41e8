#include "PlinthWidgets/PlatformView.h"

#include "PlinthWidgets/PlatformToolTip.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace {

bool onMainThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

PlatformView::PlatformView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void PlatformView::setInteractionEnabled(bool enabled) {
    m_interactionEnabled = enabled;
    updateTrackingAreas();
}

void PlatformView::setViewNeedsLayout(bool needsLayout) {
    m_viewNeedsLayout = needsLayout;
    if (needsLayout && onMainThread() && !m_layoutRequested) {
        m_layoutRequested = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void PlatformView::setViewNeedsRedraw(bool needsRedraw) {
    m_viewNeedsRedraw = needsRedraw;
    if (needsRedraw && onMainThread())
        update();
}

QPointF PlatformView::toolTipPositionFor(const QPointF& position, const PlatformToolTip& tooltip) const {
    const double w = tooltip.width();
    const double h = tooltip.height();
    double x = position.x();
    if (width() < position.x() + w)
        x = position.x() - w;
    if (x < 0)
        x = 1.0;
    double y = position.y() - h - 5.0;
    if (y < 0)
        y = position.y() + 5.0;
    return {std::round(x), std::round(y)};
}

void PlatformView::updateTrackingAreas() {
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_interactionEnabled);
    setMouseTracking(m_interactionEnabled);
    if (!m_interactionEnabled || !window()->isVisible())
        return;
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    if (rect().contains(pointer.toPoint()))
        movedTo(pointer);
    else
        moveEnded();
}

bool PlatformView::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        m_layoutRequested = false;
        layoutPass();
    } else if (event->type() == QEvent::Show && m_interactionEnabled) {
        updateTrackingAreas();
    }
    return QWidget::event(event);
}

void PlatformView::layoutPass() {
    if (width() > 0 && height() > 0)
        layoutViews();
}

void PlatformView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    redraw(painter);
}

void PlatformView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPass();
    if (m_interactionEnabled)
        updateTrackingAreas();
}

void PlatformView::mousePressEvent(QMouseEvent* event) {
    moveEnded();
    if (event->button() == Qt::RightButton)
        rightClickedAt(event->position());
    else if (event->button() == Qt::LeftButton)
        clickedAt(event->position());
}

void PlatformView::mouseMoveEvent(QMouseEvent* event) {
    movedTo(event->position());
}

void PlatformView::enterEvent(QEnterEvent* event) {
    movedTo(event->position());
}

void PlatformView::leaveEvent(QEvent*) {
    moveEnded();
}
