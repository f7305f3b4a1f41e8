#pragma once

#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtGui/QStaticText>

#include <memory>
#include <optional>

class DateFormatter;

// The date labels under an axis chart's content: one tick and one label per element slot,
// or, for long month spans, one "~N Months" label. The owning chart sets every field.
class HorizontalDateAxis : public PlatformView {
    Q_OBJECT
public:
    explicit HorizontalDateAxis(double fontSize, QWidget* parent = nullptr);
    ~HorizontalDateAxis() override;

    double fixedHeight() const { return m_fixedHeight; }
    double fontSize() const { return m_fontSize; }
    // The owner sets its format before the dates: labels are kept per date until the dates
    // or the grouping change.
    DateFormatter& dateFormatter() const { return *m_dateFormatter; }

    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double padding);
    double elementWidth() const { return m_elementWidth; }
    void setElementWidth(double width);
    double elementSpacing() const { return m_elementSpacing; }
    void setElementSpacing(double spacing);
    DateGroupingMode groupingMode() const { return m_groupingMode; }
    void setGroupingMode(DateGroupingMode mode);
    const QList<QDateTime>& dates() const { return m_dates; }
    void setDates(const QList<QDateTime>& dates);

    // The date of the slot under x; none left of the first or right of the last slot.
    std::optional<QDateTime> date(const QPointF& position) const;
    // x of slot `index`.
    double elementStart(int index) const;

protected:
    void redraw(QPainter& painter) override;
    virtual void drawLabel(QPainter& painter, const QDateTime& date, int index, double fontSize);
    // A date's label, laid out once per font size, and whether it falls on a weekend.
    struct Label {
        QStaticText text;
        double fontSize = 0;
        bool weekend = false;
    };
    Label& label(const QDateTime& date);
    void drawElementLabels(QPainter& painter);
    void drawMonthSpan(QPainter& painter);

private:
    const double m_fixedHeight;
    const double m_fontSize;
    const std::unique_ptr<DateFormatter> m_dateFormatter;
    double m_leftPadding = 0;
    double m_elementWidth = 0;
    double m_elementSpacing = 0;
    DateGroupingMode m_groupingMode = DateGroupingMode::day;
    QList<QDateTime> m_dates;
    // The day, week or month of today, as of the running redraw.
    ChartGeometry::Period m_currentPeriod;
    QHash<qint64, Label> m_labels;
};

// The date axis of charts whose slots are the hours of a day: a label every four hours.
class HorizontalHoursAxis : public HorizontalDateAxis {
    Q_OBJECT
public:
    using HorizontalDateAxis::HorizontalDateAxis;

protected:
    void redraw(QPainter& painter) override;
    void drawLabel(QPainter& painter, const QDateTime& date, int index, double fontSize) override;
};
