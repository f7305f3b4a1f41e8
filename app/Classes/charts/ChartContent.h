#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <memory>
#include <optional>

class QVariantAnimation;

// The drawing area of an axis chart, between its axes: it holds what the chart works out
// for it (period, grouping, value range, slot geometry) and maps dates to slots. The
// subclasses turn the elements into shapes that animate when the elements change.
class ChartContent : public PlatformView {
    Q_OBJECT
public:
    bool elementsChanged() const { return m_elementsChanged; }
    void setElementsChanged(bool changed) { m_elementsChanged = changed; }
    // Seconds of every shape animation; below 0.01 shapes jump.
    double animationSpeed() const { return m_animationSpeed; }
    void setAnimationSpeed(double seconds) { m_animationSpeed = seconds; }
    // Whether the values of one slot add up on the value scale.
    virtual bool stacksValues() const { return false; }

    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date);
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime& date);
    DateGroupingMode groupingMode() const { return m_groupingMode; }
    void setGroupingMode(DateGroupingMode mode);
    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);
    double elementWidth() const { return m_elementWidth; }
    void setElementWidth(double width);
    double elementSpacing() const { return m_elementSpacing; }
    void setElementSpacing(double spacing);
    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double padding);
    int numberOfDays() const { return m_numberOfDays; }
    void setNumberOfDays(int count);
    int maxNumberOfDays() const { return m_maxNumberOfDays; }
    void setMaxNumberOfDays(int count);

    const QList<ChartElement>& elements() const { return m_elements; }
    // Animates the next layout unless the owner switched animation off.
    virtual void setElements(const QList<ChartElement>& elements);

    // The slot of a date; none outside the period.
    std::optional<int> elementIndex(const QDateTime& date) const;
    // Counts the slots in the owner's cache, which the owner's other parts share.
    void shareSlots(std::shared_ptr<ChartGeometry::SlotCache> slots);
    // The element drawn at a point of the view, if any.
    virtual std::optional<ChartElement> element(const QPointF& position) const;

    // Lays out at once what a posted layout request would; for owners that draw off screen.
    void layoutNow();

protected:
    explicit ChartContent(QWidget* parent = nullptr);

    // The height a value stands for: 0 when the scale or the value is not a finite number.
    double heightFor(double value) const;
    bool animatesChanges() const { return m_elementsChanged && m_animationSpeed >= 0.01; }
    // A 0-to-1 animation of `animationSpeed` with the house ease-out, owned by the view.
    QVariantAnimation* makeAnimation();

private:
    bool m_elementsChanged = false;
    double m_animationSpeed = 0.5;
    QDateTime m_startDate;
    QDateTime m_endDate;
    DateGroupingMode m_groupingMode = DateGroupingMode::day;
    double m_minValue = 0;
    double m_maxValue = 1.0;
    double m_elementWidth = 0;
    double m_elementSpacing = 0;
    double m_leftPadding = 0;
    QList<ChartElement> m_elements;
    int m_numberOfDays = 0;
    int m_maxNumberOfDays = 0;
    std::shared_ptr<ChartGeometry::SlotCache> m_slots;
};
