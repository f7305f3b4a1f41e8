#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

class PlatformToolTip;

// Base of the custom-drawn views. It turns painting, layout and pointer events into a few
// hooks that get positions in the view's own coordinates (origin top left), tracks the
// pointer while interaction is on, and lets code ask for a layout or a redraw through two
// flags. While interaction is off, presses pass through the view and its children to what
// lies behind.
//
// Create views with PlatformView::create<V>(...), which runs setupViews() once the object
// is complete (a constructor cannot reach a subclass's override).
class PlatformView : public QWidget {
    Q_OBJECT
public:
    template <class V, class... Args> static V* create(Args&&... args) {
        V* view = new V(std::forward<Args>(args)...);
        static_cast<PlatformView*>(view)->setupViews();
        return view;
    }

    bool isAnimated() const { return m_isAnimated; }
    void setAnimated(bool animated) { m_isAnimated = animated; }

    bool interactionEnabled() const { return m_interactionEnabled; }
    // Always refreshes the tracking, which reports the pointer's place at once.
    void setInteractionEnabled(bool enabled);

    // Writing true on the main thread asks for a layout or a redraw; elsewhere it only
    // stores. The view never resets the flags itself.
    bool viewNeedsLayout() const { return m_viewNeedsLayout; }
    void setViewNeedsLayout(bool needsLayout);
    bool viewNeedsRedraw() const { return m_viewNeedsRedraw; }
    void setViewNeedsRedraw(bool needsRedraw);

    // Where to place `tooltip` for a pointer at `position`: right of the pointer unless it
    // would stick out, 5 points above it unless that leaves the view.
    QPointF toolTipPositionFor(const QPointF& position, const PlatformToolTip& tooltip) const;

protected:
    explicit PlatformView(QWidget* parent = nullptr);

    virtual void setupViews() {}
    // Draws the whole view.
    virtual void redraw(QPainter& painter) {}
    virtual void layoutViews() {}
    virtual void clickedAt(const QPointF& position) {}
    virtual void rightClickedAt(const QPointF& position) {}
    virtual void movedTo(const QPointF& position) {}
    virtual void moveEnded() {}

    // Reports the pointer's place when interaction is on; called when interaction, size
    // or window change.
    virtual void updateTrackingAreas();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutPass();

    bool m_isAnimated = true;
    bool m_interactionEnabled = false;
    bool m_viewNeedsLayout = false;
    bool m_viewNeedsRedraw = false;
    bool m_layoutRequested = false;
};
