#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtGui/QColor>

#include <optional>

// One team member's row of the workload chart.
struct TeamMemberWorkloadChartElement {
    struct WorkingDay {
        // Stands for the cell's day, week or month.
        QDateTime date;
        // Seconds.
        double expected = 0;
        double actual = 0;
        // The cell's background in place of the usual one (the colour of an absence).
        std::optional<QColor> colorOverride;
    };

    QString name;
    QList<WorkingDay> data;
};

// For each member a grid of day cells: the date on top, below it the hours worked, coloured
// by how they compare with the expected time. Several members stack, each block under the
// member's name and total.
class TeamMemberWorkloadChart : public ChartBaseView {
public:
    static constexpr double cellHeight = 40;
    static constexpr double columnSpacing = 3;
    static constexpr double rowSpacing = 10;

    explicit TeamMemberWorkloadChart(QWidget* parent = nullptr);

    QDateTime startDate;
    QDateTime endDate;
    DateGroupingMode groupingMode = DateGroupingMode::day;
    // The grid follows the first member's days; every member has the same days in order.
    QList<TeamMemberWorkloadChartElement> elements;

    // Per member, the cells of the last drawing by date.
    const QList<QList<std::pair<QDateTime, QRectF>>>& cellDateToRect() const { return m_cellDateToRect; }
    // The height `members` members with `days` cells each need in a chart `width` wide.
    static double neededHeight(int members, int days, double width);

protected:
    void redraw(QPainter& painter) override;
    void layoutViews() override;
    void rightClickedAt(const QPointF& position) override;

private:
    QString dateText(const QDateTime& date, double cellWidth) const;
    bool isCurrent(const QDateTime& date) const;

    QList<QList<std::pair<QDateTime, QRectF>>> m_cellDateToRect;
};
