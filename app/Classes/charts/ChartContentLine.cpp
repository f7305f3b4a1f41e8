#include "app/Classes/charts/ChartContentLine.h"

#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ChartContentLine::ChartContentLine(bool isFilled, QWidget* parent)
    : ChartContent(parent), m_isFilled(isFilled) {}

void ChartContentLine::setElements(const QList<ChartElement>& elements) {
    ChartContent::setElements(elements);
    updateElements();
}

void ChartContentLine::updateElements() {
    m_uniqueIDToElements.clear();
    for (const ChartElement& element : elements())
        m_uniqueIDToElements[element.sortIndex].append(element);
    QList<ChartElement> sorted = elements();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ChartElement& a, const ChartElement& b) { return a.sortIndex > b.sortIndex; });
    m_sortedUniqueIDs.clear();
    for (const ChartElement& element : sorted) {
        if (!m_sortedUniqueIDs.contains(element.sortIndex))
            m_sortedUniqueIDs.append(element.sortIndex);
    }
    setElementsChanged(true);
    setViewNeedsLayout(true);
}

void ChartContentLine::layoutViews() {
    m_uniqueIDToLayersDrawn.clear();
    m_elementRects.clear();
    const double h = height();
    const int pointCount = std::max(maxNumberOfDays(), 0);
    QList<double> stackOffsets(pointCount, 0.0);
    QList<QPointF> baseline;
    for (int i = 0; i < pointCount; ++i)
        baseline.append(
            QPointF(leftPadding() + (elementWidth() + elementSpacing()) * i + elementWidth() * 0.5, h));

    struct Series {
        int id;
        QColor color;
        QList<QPointF> points;
    };
    QList<Series> kept;
    for (int id : std::as_const(m_sortedUniqueIDs)) {
        const auto found = m_uniqueIDToElements.constFind(id);
        if (found == m_uniqueIDToElements.cend() || found->isEmpty())
            continue;
        QList<QPointF> points = baseline;
        QList<QPointF> linePoints;
        for (const ChartElement& element : *found) {
            const std::optional<int> slot = elementIndex(element.date);
            if (!slot || *slot >= pointCount || !ChartGeometry::isDrawable(element))
                continue;
            const double valueHeight = heightFor(element.value);
            QPointF& point = points[*slot];
            point.setY(h - valueHeight - stackOffsets[*slot]);
            QRectF rect(point.x() - elementWidth() * 0.5 - elementSpacing() * 0.5, 0,
                        elementWidth() + elementSpacing(), 0);
            if (m_isFilled) {
                rect.setY(point.y());
                rect.setHeight(valueHeight);
                stackOffsets[*slot] += valueHeight;
            } else {
                rect.setHeight(0.2 * h);
                rect.moveTop(point.y() - rect.height() / 2);
            }
            m_elementRects.append({rect, element});
            linePoints.append(point);
        }
        kept.append({id, found->first().color, m_isFilled ? points : linePoints});
    }

    for (auto it = kept.crbegin(); it != kept.crend(); ++it) {
        LayerRef layer = m_uniqueIDToLayers.value(it->id);
        if (!layer) {
            layer = std::make_shared<Layer>();
            layer->path = baseline;
            m_uniqueIDToLayers.insert(it->id, layer);
            m_layerOrder.push_back(layer);
        }
        if (m_layerOrder.back() != layer) {
            m_layerOrder.erase(std::remove(m_layerOrder.begin(), m_layerOrder.end(), layer),
                               m_layerOrder.end());
            m_layerOrder.push_back(layer);
        }
        m_layerIDs.insert(layer.get(), it->id);
        configure(layer, it->color, it->points, false);
        m_uniqueIDToLayersDrawn.insert(it->id, m_uniqueIDToLayers.take(it->id));
    }
    for (const LayerRef& gone : std::as_const(m_uniqueIDToLayers))
        configure(gone, NamedColors::named(QStringLiteral("backgroundColor_macOS"), 0), baseline, true);
    m_uniqueIDToLayers = m_uniqueIDToLayersDrawn;
    setElementsChanged(false);
    update();
}

void ChartContentLine::configure(const LayerRef& layer, const QColor& color, const QList<QPointF>& points,
                                 bool removeWhenDone) {
    if (!layer->path)
        layer->path = points;
    const bool running = layer->animation && layer->animation->state() == QAbstractAnimation::Running;
    if (!animatesChanges()) {
        if (running && !removeWhenDone && !layer->removing) {
            // A pass without new elements moves the end of a running animation.
            layer->target = points;
            layer->targetColor = color;
            return;
        }
        if (layer->animation)
            layer->animation->stop();
        layer->path = points;
        layer->color = color;
        if (removeWhenDone)
            removeLayer(layer);
        update();
        return;
    }
    if (layer->animation)
        layer->animation->stop();
    const QList<QPointF> from = *layer->path;
    const QColor fromColor = layer->color.isValid() ? layer->color : color;
    layer->target = points;
    layer->targetColor = color;
    layer->removing = removeWhenDone;
    QVariantAnimation* animation = makeAnimation();
    layer->animation = animation;
    const std::weak_ptr<Layer> weak = layer;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, weak, from, fromColor](const QVariant& value) {
                const LayerRef layer = weak.lock();
                if (!layer)
                    return;
                const double t = value.toDouble();
                const QList<QPointF>& to = layer->target;
                // Shapes of one point count morph; others take their new shape at once.
                if (from.size() == to.size()) {
                    QList<QPointF> now;
                    now.reserve(to.size());
                    for (qsizetype i = 0; i < to.size(); ++i)
                        now.append(from[i] + (to[i] - from[i]) * t);
                    layer->path = now;
                } else {
                    layer->path = to;
                }
                const QColor& toColor = layer->targetColor;
                layer->color =
                    QColor::fromRgbF(float(fromColor.redF() + (toColor.redF() - fromColor.redF()) * t),
                                     float(fromColor.greenF() + (toColor.greenF() - fromColor.greenF()) * t),
                                     float(fromColor.blueF() + (toColor.blueF() - fromColor.blueF()) * t),
                                     float(fromColor.alphaF() + (toColor.alphaF() - fromColor.alphaF()) * t));
                update();
            });
    connect(animation, &QVariantAnimation::finished, this, [this, weak] {
        const LayerRef layer = weak.lock();
        if (!layer)
            return;
        layer->path = layer->target;
        layer->color = layer->targetColor;
        if (layer->removing)
            removeLayer(layer);
        update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChartContentLine::removeLayer(const LayerRef& layer) {
    m_layerIDs.remove(layer.get());
    m_layerOrder.erase(std::remove(m_layerOrder.begin(), m_layerOrder.end(), layer), m_layerOrder.end());
}

namespace {
constexpr double kMinCurveWidth = 4;
}

QPainterPath ChartContentLine::makePath(const QList<QPointF>& points, bool filled, double height) {
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    if (points.size() == 2) {
        path.lineTo(points[1]);
    } else if (points.size() > 2) {
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const QPointF p = points[i];
            const QPointF q = points[i + 1];
            // Curves between points a few pixels apart look like the line and cost many times
            // more to stroke and fill: a year of days is hundreds of them.
            if (q.x() - p.x() < kMinCurveWidth) {
                path.lineTo(q);
                continue;
            }
            const QPointF m((p.x() + q.x()) / 2, (p.y() + q.y()) / 2);
            const double a = (p.y() + m.y()) / 2;
            const double d = std::abs(p.y() - a);
            const double c1y = p.y() < m.y() ? a - d : (m.y() < p.y() ? a + d : a);
            path.quadTo(QPointF((p.x() + m.x()) / 2, c1y), m);
            const double b = (q.y() + m.y()) / 2;
            const double e = std::abs(q.y() - b);
            const double c2y = m.y() < q.y() ? b + e : (q.y() < m.y() ? b - e : b);
            path.quadTo(QPointF((q.x() + m.x()) / 2, c2y), q);
        }
    }
    if (filled) {
        path.lineTo(points.last().x(), height);
        path.lineTo(points.first().x(), height);
        path.closeSubpath();
    }
    return path;
}

std::optional<ChartElement> ChartContentLine::element(const QPointF& position) const {
    for (const ElementRect& entry : m_elementRects) {
        if (entry.rect.contains(position))
            return entry.data;
    }
    return std::nullopt;
}

QList<QPointF> ChartContentLine::seriesPoints(int uniqueID) const {
    const LayerRef layer = m_uniqueIDToLayers.value(uniqueID);
    return layer && layer->path ? *layer->path : QList<QPointF>();
}

QList<int> ChartContentLine::drawingOrder() const {
    QList<int> order;
    for (const LayerRef& layer : m_layerOrder)
        order.append(m_layerIDs.value(layer.get(), -1));
    return order;
}

void ChartContentLine::redraw(QPainter& painter) {
    // Smoothing the edges of a year of curves costs more than a display frame; while the
    // shapes move the eye does not miss it, and the resting frame has it again.
    const bool moving = std::any_of(m_layerOrder.cbegin(), m_layerOrder.cend(), [](const LayerRef& layer) {
        return layer->animation && layer->animation->state() == QAbstractAnimation::Running;
    });
    painter.setRenderHint(QPainter::Antialiasing, !moving);
    for (const LayerRef& layer : m_layerOrder) {
        if (!layer->path)
            continue;
        const QPainterPath path = makePath(*layer->path, m_isFilled, height());
        if (m_isFilled) {
            painter.fillPath(path, layer->color);
        } else {
            painter.setPen(QPen(layer->color, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
}
