#pragma once

#include "app/Classes/charts/ChartBaseView.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtGui/QColor>

#include <optional>

class PlatformToolTip;

// One day's value of the dot chart.
struct DotChartElement {
    QDateTime date;
    // Seconds tracked.
    double value = 0;
    // The day's target in seconds; below 60 the day has none.
    double optimalValue = 0;
    QString label;
    QString headline;
    // The dot's colour on a day without target.
    std::optional<QColor> colorOverride;
};

// One dot per day in calendars: a day, a week row, one month, three months side by side or
// twelve in a 4 × 3 block, by the length of the period. A dot's size and colour say how far
// its day reached its target.
class DotChart : public ChartBaseView {
public:
    // One calendar of the chart.
    class GridView : public ChartBaseView {
    public:
        static constexpr double headerRowHeight = 18;
        static constexpr double footerRowHeight = 12;

        GridView(int columns, int rows, QWidget* parent);

        int columns() const { return m_columns; }
        int rows() const { return m_rows; }
        QDateTime startDate;
        QDateTime endDate;
        // The day in the first cell; cell k shows this day plus k days.
        QDateTime startDateExtended;
        QDateTime endDateExtended;
        // Over the calendar when the chart shows more than one; a plain string, as the
        // calendars are laid out anew with every period.
        QString monthName;
        QList<DotChartElement> elements;

        const QHash<QString, DotChartElement>& dateToElement() const { return m_dateToElement; }
        // Keeps the elements inside the calendar's own days, the last of a day winning, and
        // writes the cells' days, their dots and the weekday letters once instead of on every
        // paint. `times` and `days` hold each element's instant in milliseconds and its
        // calendar day, worked out once for all calendars.
        void updateDateToElement(const QList<qint64>& times, const QList<QDate>& days);
        QRectF cellRect(int row, int column) const;
        // The day of the cell under a point, none between or outside the cells.
        std::optional<QDateTime> dayAt(const QPointF& position) const;

    protected:
        void redraw(QPainter& painter) override;

    private:
        struct Cell {
            QDate day;
            // None until a paint shows the day numbers.
            QString number;
            bool outside = false;
            bool weekend = false;
            std::optional<DotChartElement> element;
        };
        struct Weekday {
            QString letter;
            bool weekend = false;
        };

        int m_columns;
        int m_rows;
        QHash<QString, DotChartElement> m_dateToElement;
        QList<Cell> m_cells;
        QList<Weekday> m_weekdays;
    };

    explicit DotChart(QWidget* parent = nullptr);

    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date) {
        m_startDate = date;
        ++m_revision;
    }
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime& date) {
        m_endDate = date;
        ++m_revision;
    }
    const QList<DotChartElement>& elements() const { return m_elements; }
    void setElements(const QList<DotChartElement>& elements) {
        m_elements = elements;
        ++m_revision;
    }

    const QList<GridView*>& grids() const { return m_grids; }

protected:
    void layoutViews() override;
    void rightClickedAt(const QPointF& position) override;
    void movedTo(const QPointF& position) override;
    void moveEnded() override;

private:
    // The element of the day under a point in calendar `grid`, none without one.
    std::optional<DotChartElement> elementAt(GridView* grid, const QPointF& position) const;

    PlatformToolTip* m_toolTip = nullptr;
    QList<GridView*> m_grids;
    QDateTime m_startDate;
    QDateTime m_endDate;
    QList<DotChartElement> m_elements;
    // The calendars' days and dots are written again only when the period or the elements
    // changed: the chart is laid out anew whenever a chart beside it fills.
    quint64 m_revision = 0;
    std::optional<quint64> m_gridsRevision;
};
