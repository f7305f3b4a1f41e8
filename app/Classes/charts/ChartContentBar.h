#pragma once

#include "app/Classes/charts/ChartContent.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRectF>

#include <memory>
#include <vector>

class QVariantAnimation;

// The bars of an axis chart: one bar per element, the bars of one slot stacked in element
// order. Bars are reused slot by slot, so that the n-th bar of a slot grows or shrinks from
// where it stood; surplus bars collapse onto the new top of their stack and go.
class ChartContentBar : public ChartContent {
    Q_OBJECT
public:
    // One bar as it stands on screen.
    struct Bar {
        std::optional<ChartElement> data;
        // The rectangle drawn now; none for a bar not yet placed.
        std::optional<QRectF> path;
        // Where the running placement ends.
        QRectF finalPath;
        // Where the last finished placement ended.
        QRectF oldPath;
        // The running animation goes from `from` to `target`: the final place, or the
        // collapsed bar.
        QRectF from;
        QRectF target;
        bool removing = false;
        // The animation of the layout pass that moves the bar; none when it stands still.
        QPointer<QVariantAnimation> animation;
    };

    explicit ChartContentBar(QWidget* parent = nullptr);

    bool stacksValues() const override { return true; }
    std::optional<ChartElement> element(const QPointF& position) const override;

    // The bars on screen per slot, bottom first, and those still collapsing.
    QList<QRectF> barRects(int slot) const;
    int barCount() const { return int(m_bars.size()); }

protected:
    void layoutViews() override;
    void redraw(QPainter& painter) override;

private:
    using BarRef = std::shared_ptr<Bar>;

    double slotX(int slot) const;
    void placeBar(const BarRef& bar, int slot, const ChartElement& element);
    void removeBar(const BarRef& bar, int slot);
    // Every bar that one layout pass moves moves with one animation, which then drives
    // thousands of bars at the cost of one.
    void animate(const BarRef& bar, const QRectF& target, bool removeWhenDone);
    void startPassAnimation();
    static bool isAnimating(const Bar& bar);
    void dropBar(const BarRef& bar);

    // Every bar drawn, in the order they were made.
    std::vector<BarRef> m_bars;
    QHash<int, QList<BarRef>> m_indexToLayers;
    QHash<int, QList<BarRef>> m_indexToLayersDrawn;
    QPointer<QVariantAnimation> m_passAnimation;
    std::shared_ptr<std::vector<std::weak_ptr<Bar>>> m_passBars;
};
