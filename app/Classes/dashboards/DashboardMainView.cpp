#include "app/Classes/dashboards/DashboardMainView.h"

#include "app/Classes/dashboards/BreakdownChart.h"
#include "app/Classes/dashboards/DashboardLineChart.h"
#include "app/Classes/dashboards/DashboardModelProtocol.h"
#include "app/Classes/dashboards/DashboardProgressBars.h"
#include "app/Classes/dashboards/DashboardStyle.h"
#include "app/Classes/dashboards/ProgressPieCharts.h"

#include "Plinth/Localization.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace DashboardView {

namespace {

constexpr int kSpacing = 20;
constexpr int kSectionSpacing = 10;
constexpr int kPadding = 16;
constexpr int kLineChartHeight = 160;
constexpr int kLegendDot = 14;
constexpr double kDimmedOpacity = 0.3;

// A filled circle of the legend.
class LegendDot : public QWidget {
public:
    explicit LegendDot(const QColor& color) : m_color(color) { setFixedSize(kLegendDot, kLegendDot); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QVBoxLayout* sectionColumn(int spacing) {
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

TextStats::TextStats(const QString& title, const QString& value, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent) {
    auto* column = sectionColumn(0);
    setLayout(column);
    auto* titleLabel = new DashboardLabel(title, DashboardStyle::headline(), DashboardStyle::titleColor());
    auto* valueLabel =
        new DashboardLabel(value, DashboardStyle::title(QFont::Normal), DashboardStyle::titleColor(), 0.5);
    titleLabel->setAlignment(alignment | Qt::AlignVCenter);
    valueLabel->setAlignment(alignment | Qt::AlignVCenter);
    column->addWidget(titleLabel);
    column->addWidget(valueLabel);
}

PagingButton::PagingButton(Direction direction, QWidget* parent)
    : QAbstractButton(parent), m_direction(direction) {
    setCursor(Qt::PointingHandCursor);
}

double PagingButton::opacity() const {
    return isEnabled() && !isDown() ? 1.0 : kDimmedOpacity;
}

QSize PagingButton::sizeHint() const {
    return {22, 20};
}

void PagingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    painter.setPen(QPen(DashboardStyle::titleColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF area = QRectF(rect()).adjusted(3, 4, -3, -4);
    const double tip = m_direction == Direction::previous ? area.left() + 2 : area.right() - 2;
    const double back = m_direction == Direction::previous ? tip + 6 : tip - 6;
    painter.drawPolyline(QPolygonF(
        {QPointF(back, area.top()), QPointF(tip, area.center().y()), QPointF(back, area.bottom())}));
}

MainView::MainView(DashboardModelProtocol& model, QWidget* parent) : QScrollArea(parent), m_model(model) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    model.addObserver(this, &MainView::reload, DashboardModelProtocol::Event::dataChanged);
    reload();
}

MainView::~MainView() = default;

void MainView::addDivider() {
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    QColor color = DashboardStyle::titleColor();
    color.setAlphaF(0.2);
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    m_column->addWidget(line);
}

void MainView::reload() {
    const DashboardData& data = m_model.data();
    const bool showRevenue = m_model.showRevenue();
    const QColor titleColor = DashboardStyle::titleColor();
    auto* content = new QWidget();
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(kSpacing);
    m_sections.clear();

    auto* heading = new QHBoxLayout();
    heading->setSpacing(0);
    heading->addWidget(new DashboardLabel(data.title, DashboardStyle::title(), titleColor));
    m_column->addLayout(heading);

    auto* totals = new QHBoxLayout();
    totals->setSpacing(0);
    totals->addWidget(
        new TextStats(localized(QStringLiteral("DashboardTodayTotal")), data.todayTotal, Qt::AlignLeft));
    totals->addStretch(1);
    totals->addWidget(
        new TextStats(localized(QStringLiteral("DashboardWeekTotal")), data.weekTotal, Qt::AlignLeft));
    totals->addStretch(1);
    totals->addWidget(
        new TextStats(localized(QStringLiteral("DashboardMonthTotal")), data.monthTotal, Qt::AlignLeft));
    m_column->addLayout(totals);

    if (data.dueDate || data.startDate) {
        m_sections.append(QStringLiteral("dates"));
        addDivider();
        QVBoxLayout* dates = sectionColumn(kSectionSpacing);
        if (data.dueDate) {
            dates->addWidget(
                new DashboardLabel(localized(QStringLiteral("DashboardDueDate")).arg(*data.dueDate),
                                   DashboardStyle::headline(), titleColor));
        }
        if (data.startDate) {
            dates->addWidget(
                new DashboardLabel(localized(QStringLiteral("DashboardStartDate")).arg(*data.startDate),
                                   DashboardStyle::subheadline(), titleColor));
        }
        m_column->addLayout(dates);
    }

    if (data.totalShowPercent) {
        m_sections.append(QStringLiteral("totalProgress"));
        addDivider();
        m_column->addWidget(
            new ProgressTextBar(data.totalPercentage, data.color, data.totalHeader, data.totalFooter, true));
    }

    if (data.budget) {
        m_sections.append(QStringLiteral("budget"));
        addDivider();
        m_column->addWidget(new DashboardLabel(*data.budget, DashboardStyle::headline(), titleColor));
    }

    m_sections.append(QStringLiteral("chart"));
    addDivider();
    QVBoxLayout* chartTitles = sectionColumn(kSectionSpacing);
    chartTitles->addWidget(
        new DashboardLabel(data.totalChartHeadline, DashboardStyle::headline(), titleColor));
    if (data.totalChartSubheadline) {
        chartTitles->addWidget(
            new DashboardLabel(*data.totalChartSubheadline, DashboardStyle::subheadline(), titleColor));
    }
    auto* legend = new QHBoxLayout();
    legend->setSpacing(8);
    legend->addWidget(new LegendDot(data.color));
    legend->addWidget(new DashboardLabel(data.totalSpent, DashboardStyle::subheadline(), titleColor, 0.5));
    legend->addSpacing(6);
    if (!data.totalPlanned.isEmpty()) {
        legend->addWidget(new LegendDot(data.totalPlannedColor));
        legend->addWidget(
            new DashboardLabel(data.totalPlanned, DashboardStyle::subheadline(), titleColor, 0.5));
    }
    legend->addStretch(1);
    chartTitles->addLayout(legend);
    m_column->addLayout(chartTitles);
    if (!m_lineChart) {
        m_lineChart = new LineChart();
        m_lineChart->setFixedHeight(kLineChartHeight);
    }
    m_lineChart->update({data.totalChart.elements, data.totalChart.start, data.totalChart.end,
                         data.totalChart.groupingMode, showRevenue});
    m_column->addWidget(m_lineChart);

    m_sections.append(QStringLiteral("periods"));
    addDivider();
    QVBoxLayout* periods = sectionColumn(kSectionSpacing);
    periods->addWidget(new DashboardLabel(data.progressMonthTitle, DashboardStyle::headline(), titleColor));
    if (!m_monthBar) {
        m_monthBar = new ProgressMonthBar();
        m_previous = new PagingButton(PagingButton::Direction::previous, m_monthBar);
        m_next = new PagingButton(PagingButton::Direction::next, m_monthBar);
        connect(m_previous, &QAbstractButton::clicked, this,
                [this] { m_model.setProgressMonthState(m_model.progressMonthState() + 1); });
        connect(m_next, &QAbstractButton::clicked, this,
                [this] { m_model.setProgressMonthState(m_model.progressMonthState() - 1); });
    }
    m_monthBar->setData(data.progressMonthElements, data.progressMonthDirection);
    m_previous->setEnabled(data.previousButtonEnabled);
    m_next->setEnabled(data.nextButtonEnabled);
    // The paging buttons lie over the bars' bottom line, at its two ends.
    auto* periodStack = new QWidget();
    auto* stack = new QGridLayout(periodStack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_monthBar, 0, 0);
    auto* paging = new QHBoxLayout();
    paging->addWidget(m_previous);
    paging->addStretch(1);
    paging->addWidget(m_next);
    stack->addLayout(paging, 0, 0, Qt::AlignBottom);
    periods->addWidget(periodStack);
    m_column->addLayout(periods);

    if (!data.breakdownChartElements.isEmpty()) {
        m_sections.append(QStringLiteral("breakdown"));
        addDivider();
        QVBoxLayout* breakdown = sectionColumn(14);
        breakdown->addWidget(
            new DashboardLabel(data.breakdownChartTitle, DashboardStyle::headline(), titleColor));
        breakdown->addWidget(new BreakdownChart(data.color, data.breakdownChartElements, showRevenue));
        m_column->addLayout(breakdown);
    }

    m_sections.append(QStringLiteral("billing"));
    addDivider();
    QVBoxLayout* billing = sectionColumn(kSectionSpacing);
    billing->addWidget(new DashboardLabel(localized(QStringLiteral("DashboardBillingTitle")),
                                          DashboardStyle::headline(), titleColor));
    billing->addWidget(new ProgressPieCharts(data.color, data.billingStats, showRevenue));
    m_column->addLayout(billing);
    m_column->addSpacing(kSpacing);
    m_column->addStretch(1);

    // The kept widgets move to the new content before the old one goes. New figures come
    // after every change of the data: the reader keeps the place scrolled to, as far as the
    // new content reaches.
    const int place = verticalScrollBar()->value();
    setWidget(content);
    verticalScrollBar()->setValue(place);
}

} // namespace DashboardView
