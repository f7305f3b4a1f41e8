#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

// The small ring at the right end of a projects row: the share reached in `color` from 12
// o'clock clockwise, the rest in `emptyColor`; over the goal (above 1) the goal's share of
// the total in `color` and the excess in the warning colour. While pointer tracking is on,
// the tooltip handler hears every move over the ring and when the pointer leaves it.
class ProjectProgressCircle : public QWidget {
public:
    using ToolTipHandler = std::function<void(bool hide, const QPointF& position)>;

    explicit ProjectProgressCircle(QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    // Values that are no finite number above 0 draw an empty ring.
    void setProgress(double progress);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor emptyColor() const { return m_emptyColor; }
    void setEmptyColor(const QColor& color);
    // Scales radius and line width.
    double sizeModifier() const { return m_sizeModifier; }
    void setSizeModifier(double modifier);

    bool interactionEnabled() const { return hasMouseTracking(); }
    void setInteractionEnabled(bool enabled);
    bool hasToolTipHandler() const { return bool(m_toolTipHandler); }
    void setToolTipHandler(ToolTipHandler handler) { m_toolTipHandler = std::move(handler); }

    // The ring's geometry for the current width and size modifier.
    double radius() const;
    double lineWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ToolTipHandler m_toolTipHandler;
    QColor m_emptyColor = Qt::black;
    QColor m_color = Qt::white;
    double m_progress = 0;
    double m_sizeModifier = 1.0;
};
