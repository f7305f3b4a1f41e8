#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollArea>

class DashboardModelProtocol;
class QVBoxLayout;

namespace DashboardView {

class LineChart;
class ProgressMonthBar;

// A label over a figure; the figure keeps to one line and shrinks to half its size first.
class TextStats : public QWidget {
public:
    TextStats(const QString& title, const QString& value, Qt::Alignment alignment, QWidget* parent = nullptr);
};

// A paging button: a chevron in the text colour, at 30% while pressed or disabled.
class PagingButton : public QAbstractButton {
public:
    enum class Direction { previous, next };

    explicit PagingButton(Direction direction, QWidget* parent = nullptr);
    // The opacity the button is drawn at now.
    double opacity() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_direction;
};

// The whole dashboard of the model's published record, in a vertical scroll view: heading,
// totals, dates, total progress, budget, line chart, periods with paging, breakdown and billing.
// Sections appear only when their fields call for them; every publication redraws it.
class MainView : public QScrollArea {
public:
    explicit MainView(DashboardModelProtocol& model, QWidget* parent = nullptr);
    ~MainView() override;

    // The sections shown, by name ("dates", "totalProgress", "budget", "chart", "periods",
    // "breakdown", "billing"), top to bottom.
    QStringList sections() const { return m_sections; }
    PagingButton* previousButton() const { return m_previous; }
    PagingButton* nextButton() const { return m_next; }
    ProgressMonthBar* monthBar() const { return m_monthBar; }
    LineChart* lineChart() const { return m_lineChart; }
    // Rebuilds the content from the model's record.
    void reload();

private:
    void addDivider();

    DashboardModelProtocol& m_model;
    QVBoxLayout* m_column = nullptr;
    QStringList m_sections;
    // Kept across redraws: the chart is made once, the period bars update in place.
    LineChart* m_lineChart = nullptr;
    ProgressMonthBar* m_monthBar = nullptr;
    QPointer<PagingButton> m_previous;
    QPointer<PagingButton> m_next;
};

} // namespace DashboardView
