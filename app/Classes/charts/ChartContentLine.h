#pragma once

#include "app/Classes/charts/ChartContent.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>

#include <memory>
#include <vector>

// The lines of an axis chart: one smoothed line per series, or, filled, one stacked area
// per series. A series is the elements that share one sortIndex. A series' shape morphs
// from where it stood; a series that goes fades out onto the bottom edge.
class ChartContentLine : public ChartContent {
    Q_OBJECT
public:
    // The shape of one series on screen.
    struct Layer {
        std::optional<QList<QPointF>> path;
        QColor color;
        // Where the running animation goes.
        QList<QPointF> target;
        QColor targetColor;
        bool removing = false;
        QPointer<QVariantAnimation> animation;
    };
    struct ElementRect {
        QRectF rect;
        ChartElement data;
    };

    explicit ChartContentLine(bool isFilled, QWidget* parent = nullptr);

    bool isFilled() const { return m_isFilled; }
    bool stacksValues() const override { return m_isFilled; }
    void setElements(const QList<ChartElement>& elements) override;
    std::optional<ChartElement> element(const QPointF& position) const override;

    const QList<int>& sortedUniqueIDs() const { return m_sortedUniqueIDs; }
    const QList<ElementRect>& elementRects() const { return m_elementRects; }
    // The points of a series as they stand now; empty for a series not on screen.
    QList<QPointF> seriesPoints(int uniqueID) const;
    // The series on screen, bottom-most drawn first.
    QList<int> drawingOrder() const;

    // A curve through the points that leaves and reaches each one level and turns at the
    // midpoints; filled, it is closed along the bottom edge at `height`.
    static QPainterPath makePath(const QList<QPointF>& points, bool filled, double height);

protected:
    void layoutViews() override;
    void redraw(QPainter& painter) override;

private:
    using LayerRef = std::shared_ptr<Layer>;

    void updateElements();
    void configure(const LayerRef& layer, const QColor& color, const QList<QPointF>& points,
                   bool removeWhenDone);
    void removeLayer(const LayerRef& layer);

    const bool m_isFilled;
    QMap<int, QList<ChartElement>> m_uniqueIDToElements;
    QMap<int, LayerRef> m_uniqueIDToLayers;
    QMap<int, LayerRef> m_uniqueIDToLayersDrawn;
    QList<int> m_sortedUniqueIDs;
    QList<ElementRect> m_elementRects;
    // Every layer drawn, the last on top.
    std::vector<LayerRef> m_layerOrder;
    QMap<const Layer*, int> m_layerIDs;
};
