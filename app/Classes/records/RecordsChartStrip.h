#pragma once

#include "app/Classes/records/RecordsChartModel.h"

#include <QtWidgets/QWidget>

// The place of the day-chart strip above the records list. It takes what the chart model
// sets and keeps it; it draws nothing of its own until the day chart takes its place.
class RecordsChartStrip : public QWidget, public RecordsChartView {
public:
    explicit RecordsChartStrip(QWidget* parent = nullptr) : QWidget(parent) {}

    void setStartDate(const QDateTime& date) override { m_startDate = date; }
    void setEndDate(const QDateTime& date) override { m_endDate = date; }
    void setElements(const QList<RecordsChartElement>& elements) override { m_elements = elements; }
    void setNeedsLayout() override { update(); }

    QDateTime startDate() const { return m_startDate; }
    QDateTime endDate() const { return m_endDate; }
    const QList<RecordsChartElement>& elements() const { return m_elements; }

private:
    QDateTime m_startDate;
    QDateTime m_endDate;
    QList<RecordsChartElement> m_elements;
};
