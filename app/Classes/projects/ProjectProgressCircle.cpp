#include "app/Classes/projects/ProjectProgressCircle.h"

#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/Drawing.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

ProjectProgressCircle::ProjectProgressCircle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProjectProgressCircle::setProgress(double progress) {
    m_progress = std::isfinite(progress) && progress > 0 ? progress : 0;
    update();
}

void ProjectProgressCircle::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ProjectProgressCircle::setEmptyColor(const QColor& color) {
    m_emptyColor = color;
    update();
}

void ProjectProgressCircle::setSizeModifier(double modifier) {
    m_sizeModifier = modifier;
    update();
}

void ProjectProgressCircle::setInteractionEnabled(bool enabled) {
    setMouseTracking(enabled);
}

double ProjectProgressCircle::radius() const {
    return (width() * m_sizeModifier - 4 * m_sizeModifier) / 2;
}

double ProjectProgressCircle::lineWidth() const {
    return 4 * m_sizeModifier;
}

void ProjectProgressCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF center = QRectF(rect()).center();
    constexpr double full = 2 * std::numbers::pi;
    const double p = m_progress;
    const double reached = p <= 1 ? p : 1 / p;
    if (reached > 0)
        Drawing::drawArc(painter, m_color, center, radius(), 0, full * reached, false, lineWidth(),
                         Qt::FlatCap);
    if (p > 1)
        Drawing::drawArc(painter, NamedColors::named(QStringLiteral("cellWarningColor")), center, radius(),
                         full / p, full, false, lineWidth(), Qt::FlatCap);
    else if (p < 1)
        Drawing::drawArc(painter, m_emptyColor, center, radius(), full * p, full, false, lineWidth(),
                         Qt::FlatCap);
}

void ProjectProgressCircle::mouseMoveEvent(QMouseEvent* event) {
    if (m_toolTipHandler && hasMouseTracking())
        m_toolTipHandler(false, event->position());
    QWidget::mouseMoveEvent(event);
}

void ProjectProgressCircle::leaveEvent(QEvent* event) {
    if (m_toolTipHandler && hasMouseTracking())
        m_toolTipHandler(true, QPointF());
    QWidget::leaveEvent(event);
}
