#pragma once

#include "Vellum/FormPopoverWindow.h"

#include <QtCore/QPointer>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

// The window of a popover: a panel with an arrow that points at its anchor. It stays on the
// anchor's screen: without room on the preferred side it opens on the opposite one when that
// has more, and it slides along the anchor's edge, its arrow still at the anchor. A click
// outside asks the popover whether to close; dragging the panel turns it into a window of its own.
class FormPopoverPanel : public QWidget, public FormPopoverWindow {
    Q_OBJECT

public:
    FormPopoverPanel();
    ~FormPopoverPanel() override;

    void show(FormPopover& popover, ViewController& content, const PopoverAnchor& anchor, const QRectF& rect,
              PopoverEdge edge) override;
    void setContentSize(const QSizeF& size, bool animated) override;
    void close(bool animated) override;

    bool isDetached() const { return m_isDetached; }
    // Drawn without transparency, its outline cut by a mask: no compositor shows through it.
    bool isOpaque() const { return m_isOpaque; }
    // The side of the anchor the panel opened on.
    PopoverEdge edge() const { return m_edge; }
    // Where the arrow's tip is, in global coordinates.
    QPointF arrowTip() const;

    static constexpr int arrowSize = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // A dragged-off panel is no popup any more: clicks in the application's other windows
    // still count as clicks outside it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // The panel's body with its arrow, in its own coordinates.
    QPainterPath outline() const;
    // Where no compositor runs, the mask cuts the panel's outline; a window of its own is whole.
    void updateMask();
    QMargins contentMargins() const;
    // The preferred side of the anchor, or the opposite one when only that has room.
    void chooseEdge(const QRectF& target, const QRectF& screen);

    QPointer<FormPopover> m_popover;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_anchor;
    QRectF m_anchorRect;
    PopoverEdge m_preferredEdge = PopoverEdge::maxY;
    PopoverEdge m_edge = PopoverEdge::maxY;
    // The arrow's place along the panel's edge, from the panel's left or top.
    double m_arrowPosition = 0;
    QSize m_contentSize;
    bool m_isOpaque;
    bool m_isClosing = false;
    bool m_isDetached = false;
    QPoint m_pressPosition;
};
