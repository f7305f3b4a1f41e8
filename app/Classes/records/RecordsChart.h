#pragma once

#include "app/Classes/records/RecordsChartModel.h"

#include "Plinth/EventProtocol.h"
#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

class ChartDayView;

// The strip of day columns beside the records list: each column draws its day's records as
// bars on an axis from the day's first to its last record, overlapping ones a row lower.
// A click on a bar announces the row behind it.
class RecordsChart : public PlatformView, public EventProtocol, public RecordsChartView {
public:
    enum class Event : quint64 {
        // Data: the clicked bar's list row.
        dataClicked = 0,
    };

    RecordsChart(QWidget* parent = nullptr);
    ~RecordsChart() override;

    QDateTime startDate() const { return m_startDate; }
    QDateTime endDate() const { return m_endDate; }
    const QList<RecordsChartElement>& elements() const { return m_elements; }

    void setStartDate(const QDateTime& date) override { m_startDate = date; }
    void setEndDate(const QDateTime& date) override { m_endDate = date; }
    void setElements(const QList<RecordsChartElement>& elements) override { m_elements = elements; }
    void setNeedsLayout() override { setViewNeedsLayout(true); }

    // Hands each column the elements listed under its day key, none to the others.
    void updateDayViewElements(const QHash<QString, QList<RecordsChartElement>>& elementsByDay);

protected:
    void layoutViews() override;

private:
    QHash<QString, ChartDayView*> m_dayViews;
    QList<RecordsChartElement> m_elements;
    QDateTime m_startDate;
    QDateTime m_endDate;
};
