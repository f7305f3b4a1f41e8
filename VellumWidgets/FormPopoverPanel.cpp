#include "VellumWidgets/FormPopoverPanel.h"

#include "PlinthWidgets/WindowCompositing.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormPopoverViewController.h"
#include "Vellum/ViewController.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr int cornerRadius = 8;
constexpr int dragDistance = 10;

bool isVertical(PopoverEdge edge) {
    return edge == PopoverEdge::minY || edge == PopoverEdge::maxY;
}

PopoverEdge opposite(PopoverEdge edge) {
    switch (edge) {
    case PopoverEdge::minX:
        return PopoverEdge::maxX;
    case PopoverEdge::maxX:
        return PopoverEdge::minX;
    case PopoverEdge::minY:
        return PopoverEdge::maxY;
    case PopoverEdge::maxY:
        break;
    }
    return PopoverEdge::minY;
}

// The space between the anchor and the screen's edge on one side.
double room(const QRectF& target, const QRectF& screen, PopoverEdge edge) {
    switch (edge) {
    case PopoverEdge::minX:
        return target.left() - screen.left();
    case PopoverEdge::maxX:
        return screen.right() - target.right();
    case PopoverEdge::minY:
        return target.top() - screen.top();
    case PopoverEdge::maxY:
        break;
    }
    return screen.bottom() - target.bottom();
}

} // namespace

FormPopoverPanel::FormPopoverPanel()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_isOpaque(!WindowCompositing::isActive()) {
    // Without a compositor the transparent corners would show black: the panel is opaque
    // then, and a mask cuts its outline.
    setAttribute(Qt::WA_TranslucentBackground, !m_isOpaque);
}

FormPopoverPanel::~FormPopoverPanel() {
    // The content view belongs to its controller.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
}

QMargins FormPopoverPanel::contentMargins() const {
    if (m_isDetached)
        return QMargins();
    QMargins margins(1, 1, 1, 1);
    switch (m_edge) {
    case PopoverEdge::maxY:
        margins.setTop(arrowSize + 1);
        break;
    case PopoverEdge::minY:
        margins.setBottom(arrowSize + 1);
        break;
    case PopoverEdge::maxX:
        margins.setLeft(arrowSize + 1);
        break;
    case PopoverEdge::minX:
        margins.setRight(arrowSize + 1);
        break;
    }
    return margins;
}

void FormPopoverPanel::show(FormPopover& popover, ViewController& content, const PopoverAnchor& anchor,
                            const QRectF& rect, PopoverEdge edge) {
    m_popover = &popover;
    m_content = dynamic_cast<QWidget*>(content.view());
    m_anchor = qobject_cast<QWidget*>(anchor.view);
    m_anchorRect = rect;
    m_preferredEdge = edge;
    m_edge = edge;
    m_contentSize = popover.contentSize().toSize();
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
    place();
    QWidget::show();
    activateWindow();
}

void FormPopoverPanel::place() {
    const bool anchored = !m_isDetached && m_anchor;
    QRectF target;
    QRectF screen;
    if (anchored) {
        target =
            QRectF(QPointF(m_anchor->mapToGlobal(m_anchorRect.topLeft().toPoint())), m_anchorRect.size());
        const QScreen* onScreen = QGuiApplication::screenAt(target.center().toPoint());
        screen = QRectF((onScreen ? onScreen : m_anchor->screen())->availableGeometry());
        chooseEdge(target, screen);
    }
    const QMargins margins = contentMargins();
    const QSize size = m_contentSize.grownBy(margins);
    if (m_content)
        m_content->setGeometry(QRect(QPoint(margins.left(), margins.top()), m_contentSize));
    resize(size);
    if (!anchored) {
        updateMask();
        return;
    }
    const QPointF centre = target.center();
    QPointF topLeft;
    switch (m_edge) {
    case PopoverEdge::maxY:
        topLeft = QPointF(centre.x() - size.width() / 2.0, target.bottom());
        break;
    case PopoverEdge::minY:
        topLeft = QPointF(centre.x() - size.width() / 2.0, target.top() - size.height());
        break;
    case PopoverEdge::maxX:
        topLeft = QPointF(target.right(), centre.y() - size.height() / 2.0);
        break;
    case PopoverEdge::minX:
        topLeft = QPointF(target.left() - size.width(), centre.y() - size.height() / 2.0);
        break;
    }
    // Across the anchor's window where it fits in it, so that it does not stand out of the
    // window's side; on the screen in any case, and a panel larger than the screen keeps its
    // top-left corner on it.
    QRectF bounds = screen;
    const QRectF window(m_anchor->window()->frameGeometry());
    if (isVertical(m_edge) && size.width() <= window.width()) {
        bounds.setLeft(std::max(screen.left(), window.left()));
        bounds.setRight(std::min(screen.right(), window.right()));
    } else if (!isVertical(m_edge) && size.height() <= window.height()) {
        bounds.setTop(std::max(screen.top(), window.top()));
        bounds.setBottom(std::min(screen.bottom(), window.bottom()));
    }
    topLeft.setX(std::max(bounds.left(), std::min(topLeft.x(), bounds.right() - size.width())));
    topLeft.setY(std::max(bounds.top(), std::min(topLeft.y(), bounds.bottom() - size.height())));
    const QPoint position = topLeft.toPoint();
    move(position);
    // The arrow still points at the anchor, short of the rounded corners.
    const bool vertical = isVertical(m_edge);
    const double along = vertical ? centre.x() - position.x() : centre.y() - position.y();
    const double length = vertical ? size.width() : size.height();
    constexpr double inset = cornerRadius + arrowSize;
    m_arrowPosition = std::clamp(along, inset, std::max(inset, length - inset));
    updateMask();
}

void FormPopoverPanel::updateMask() {
    if (m_isOpaque && !m_isDetached)
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
    else
        clearMask();
}

void FormPopoverPanel::chooseEdge(const QRectF& target, const QRectF& screen) {
    m_edge = m_preferredEdge;
    const QSize size = m_contentSize.grownBy(contentMargins());
    const double needed = isVertical(m_edge) ? size.height() : size.width();
    const PopoverEdge other = opposite(m_edge);
    if (room(target, screen, m_edge) < needed && room(target, screen, other) > room(target, screen, m_edge))
        m_edge = other;
}

QPointF FormPopoverPanel::arrowTip() const {
    const QRectF r = geometry();
    switch (m_edge) {
    case PopoverEdge::maxY:
        return QPointF(r.left() + m_arrowPosition, r.top());
    case PopoverEdge::minY:
        return QPointF(r.left() + m_arrowPosition, r.bottom());
    case PopoverEdge::maxX:
        return QPointF(r.left(), r.top() + m_arrowPosition);
    case PopoverEdge::minX:
        break;
    }
    return QPointF(r.right(), r.top() + m_arrowPosition);
}

void FormPopoverPanel::setContentSize(const QSizeF& size, bool) {
    m_contentSize = size.toSize();
    place();
}

void FormPopoverPanel::close(bool) {
    m_isClosing = true;
    QWidget::close();
    m_isClosing = false;
}

void FormPopoverPanel::closeEvent(QCloseEvent* event) {
    // Qt closes a popup on a click outside it; the popover decides whether that closes it.
    if (!m_isClosing && m_popover) {
        m_popover->userClickedOutside();
        if (m_popover && m_popover->isShown()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void FormPopoverPanel::mousePressEvent(QMouseEvent* event) {
    m_pressPosition = event->globalPosition().toPoint();
    QWidget::mousePressEvent(event);
}

void FormPopoverPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_isDetached && m_popover && (event->buttons() & Qt::LeftButton) &&
        (event->globalPosition().toPoint() - m_pressPosition).manhattanLength() > dragDistance) {
        m_popover->userDraggedOff();
        if (m_popover->isDetached()) {
            const QPoint position = pos();
            m_isDetached = true;
            setWindowFlags(Qt::Window);
            setAttribute(Qt::WA_TranslucentBackground, false);
            place();
            move(position);
            QWidget::show();
            qApp->installEventFilter(this);
            if (QWindow* handle = windowHandle())
                handle->startSystemMove();
            return;
        }
    }
    QWidget::mouseMoveEvent(event);
}

bool FormPopoverPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_popover && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() != this)
        m_popover->userClickedOutside();
    return false;
}

void FormPopoverPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = palette().color(QPalette::Window);
    if (m_isDetached) {
        painter.fillRect(rect(), background);
        return;
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(background);
    painter.drawPath(outline());
}

QPainterPath FormPopoverPanel::outline() const {
    const QMargins margins = contentMargins();
    const QRectF body = QRectF(rect())
                            .marginsRemoved(QMarginsF(margins) - QMarginsF(1, 1, 1, 1))
                            .adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, cornerRadius, cornerRadius);
    QPolygonF arrow;
    const double a = m_arrowPosition;
    switch (m_edge) {
    case PopoverEdge::maxY:
        arrow << QPointF(a - arrowSize, body.top()) << QPointF(a, 0.5) << QPointF(a + arrowSize, body.top());
        break;
    case PopoverEdge::minY:
        arrow << QPointF(a - arrowSize, body.bottom()) << QPointF(a, height() - 0.5)
              << QPointF(a + arrowSize, body.bottom());
        break;
    case PopoverEdge::maxX:
        arrow << QPointF(body.left(), a - arrowSize) << QPointF(0.5, a)
              << QPointF(body.left(), a + arrowSize);
        break;
    case PopoverEdge::minX:
        arrow << QPointF(body.right(), a - arrowSize) << QPointF(width() - 0.5, a)
              << QPointF(body.right(), a + arrowSize);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    return path.united(arrowPath);
}
