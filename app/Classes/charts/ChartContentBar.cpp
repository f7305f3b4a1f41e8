#include "app/Classes/charts/ChartContentBar.h"

#include "app/Classes/charts/ChartGeometry.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

#include <algorithm>

ChartContentBar::ChartContentBar(QWidget* parent) : ChartContent(parent) {}

double ChartContentBar::slotX(int slot) const {
    return ChartGeometry::elementStart(leftPadding(), elementWidth(), elementSpacing(), slot, numberOfDays());
}

void ChartContentBar::layoutViews() {
    m_indexToLayersDrawn.clear();
    for (const ChartElement& element : elements()) {
        if (!ChartGeometry::isDrawable(element))
            continue;
        const std::optional<int> slot = elementIndex(element.date);
        if (!slot)
            continue;
        QList<BarRef>& onScreen = m_indexToLayers[*slot];
        m_indexToLayersDrawn[*slot];
        BarRef bar;
        if (onScreen.isEmpty()) {
            bar = std::make_shared<Bar>();
            m_bars.push_back(bar);
        } else {
            bar = onScreen.takeFirst();
        }
        bar->data = element;
        placeBar(bar, *slot, element);
    }
    for (auto it = m_indexToLayers.cbegin(); it != m_indexToLayers.cend(); ++it) {
        for (const BarRef& bar : it.value())
            removeBar(bar, it.key());
    }
    m_indexToLayers = m_indexToLayersDrawn;
    m_indexToLayersDrawn.clear();
    startPassAnimation();
    setElementsChanged(false);
    update();
}

void ChartContentBar::placeBar(const BarRef& bar, int slot, const ChartElement& element) {
    const double h = height();
    double top = 0;
    double oldTop = 0;
    for (const BarRef& below : m_indexToLayersDrawn.value(slot)) {
        top += below->finalPath.height();
        oldTop += below->oldPath.height();
    }
    const double barHeight = heightFor(element.value);
    const double x = slotX(slot);
    if (!bar->path)
        bar->path = QRectF(x, h - oldTop, elementWidth(), 0);
    bar->finalPath = QRectF(x, h - barHeight - top, elementWidth(), barHeight);
    if (animatesChanges()) {
        animate(bar, bar->finalPath, false);
    } else if (isAnimating(*bar) && !bar->removing) {
        // A pass without new elements (a resize, the owner's own layout) moves the end of a
        // running animation instead of cutting it short.
        bar->target = bar->finalPath;
        bar->oldPath = bar->finalPath;
    } else {
        bar->animation = nullptr;
        bar->removing = false;
        bar->path = bar->finalPath;
        bar->oldPath = bar->finalPath;
    }
    m_indexToLayersDrawn[slot].append(bar);
}

void ChartContentBar::removeBar(const BarRef& bar, int slot) {
    double base = 0;
    for (const BarRef& placed : m_indexToLayersDrawn.value(slot))
        base += placed->finalPath.height();
    const QRectF target(slotX(slot), height() - base, elementWidth(), 0);
    if (animatesChanges())
        animate(bar, target, true);
    else
        dropBar(bar);
}

void ChartContentBar::animate(const BarRef& bar, const QRectF& target, bool removeWhenDone) {
    if (!m_passAnimation) {
        m_passAnimation = makeAnimation();
        m_passBars = std::make_shared<std::vector<std::weak_ptr<Bar>>>();
    }
    bar->from = bar->path.value_or(target);
    bar->target = target;
    bar->removing = removeWhenDone;
    bar->animation = m_passAnimation;
    m_passBars->push_back(bar);
}

void ChartContentBar::startPassAnimation() {
    QVariantAnimation* pass = m_passAnimation;
    if (!pass)
        return;
    const std::shared_ptr<std::vector<std::weak_ptr<Bar>>> bars = m_passBars;
    m_passAnimation = nullptr;
    m_passBars.reset();
    // A bar that a later pass took over belongs to that pass's animation.
    connect(pass, &QVariantAnimation::valueChanged, this, [this, pass, bars](const QVariant& value) {
        const double t = value.toDouble();
        for (const std::weak_ptr<Bar>& weak : *bars) {
            const BarRef bar = weak.lock();
            if (!bar || bar->animation != pass)
                continue;
            const QRectF& from = bar->from;
            const QRectF& to = bar->target;
            bar->path = QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                               from.width() + (to.width() - from.width()) * t,
                               from.height() + (to.height() - from.height()) * t);
        }
        update();
    });
    connect(pass, &QVariantAnimation::finished, this, [this, pass, bars] {
        for (const std::weak_ptr<Bar>& weak : *bars) {
            const BarRef bar = weak.lock();
            if (!bar || bar->animation != pass)
                continue;
            bar->animation = nullptr;
            if (bar->removing) {
                dropBar(bar);
                continue;
            }
            bar->oldPath = bar->target;
            bar->path = bar->target;
        }
        update();
    });
    pass->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ChartContentBar::isAnimating(const Bar& bar) {
    return bar.animation && bar.animation->state() == QAbstractAnimation::Running;
}

void ChartContentBar::dropBar(const BarRef& bar) {
    bar->animation = nullptr;
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
    update();
}

std::optional<ChartElement> ChartContentBar::element(const QPointF& position) const {
    for (auto it = m_indexToLayers.cbegin(); it != m_indexToLayers.cend(); ++it) {
        for (const BarRef& bar : it.value()) {
            if (!bar->path)
                continue;
            const QRectF& rect = *bar->path;
            if (rect.width() > 0 && rect.height() > 0 && rect.contains(position))
                return bar->data;
        }
    }
    return std::nullopt;
}

QList<QRectF> ChartContentBar::barRects(int slot) const {
    QList<QRectF> rects;
    for (const BarRef& bar : m_indexToLayers.value(slot))
        rects.append(bar->path.value_or(QRectF()));
    return rects;
}

void ChartContentBar::redraw(QPainter& painter) {
    // Bars are upright rectangles: filled without antialiasing they cover whole pixels and
    // a year of stacked bars stays a few thousand span fills.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const BarRef& bar : m_bars) {
        if (!bar->path || !bar->data || bar->path->height() <= 0)
            continue;
        painter.fillRect(*bar->path, bar->data->color);
    }
}
