// The records screen's options bar, its column layout, the totals button and the subtitle.

#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/projects/CellIcons.h"
#include "app/Classes/records/forms/RecordCustomDateSelectForm.h"
#include "app/Classes/records/forms/RecordsFilterForm.h"
#include "app/Classes/records/forms/RecordsLayoutForm.h"
#include "app/Classes/records/RecordsFilterModel.h"
#include "app/Classes/records/RecordsTotals.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/FormViewController.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/CustomTableView.h"
#include "VellumWidgets/FormViewFactory.h"

namespace {

struct PeriodMenuItem {
    CustomDateInterval interval;
    const char* titleKey;
};

constexpr PeriodMenuItem kPeriodMenu[] = {
    {CustomDateInterval::year, "Year"},
    {CustomDateInterval::quarter, "Quarter"},
    {CustomDateInterval::month, "Month"},
    {CustomDateInterval::week, "Week"},
    {CustomDateInterval::day, "Day"},
    {CustomDateInterval::thisWeek, "thisWeek"},
    {CustomDateInterval::thisMonth, "thisMonth"},
    {CustomDateInterval::thisQuarter, "thisQuarter"},
    {CustomDateInterval::thisYear, "thisYear"},
    {CustomDateInterval::custom, "SelectDate"},
};

// The current kinds and a custom range do not move: their button has no arrows.
bool movesByArrows(CustomDateInterval interval) {
    switch (interval) {
    case CustomDateInterval::year:
    case CustomDateInterval::quarter:
    case CustomDateInterval::month:
    case CustomDateInterval::week:
    case CustomDateInterval::day:
        return true;
    default:
        return false;
    }
}

// The custom period form's view of the one records filter.
class FilterDateRange : public RecordsDateRange {
public:
    explicit FilterDateRange(RecordsFilterModel& filter) : m_filter(filter) {}

    std::optional<QDateTime> startDate() const override { return m_filter.startDate(); }
    void setStartDate(const QDateTime& date) override { m_filter.setStartDate(date); }
    std::optional<QDateTime> endDate() const override { return m_filter.endDate(); }
    void setEndDate(const QDateTime& date) override { m_filter.setEndDate(date); }

private:
    RecordsFilterModel& m_filter;
};

} // namespace

void RecordsViewController::setupOptionsBar() {
    for (const PeriodMenuItem& item : kPeriodMenu) {
        if (item.interval == CustomDateInterval::thisWeek || item.interval == CustomDateInterval::custom)
            m_rangeButton->addMenuSeparator();
        m_rangeButton->addMenuItem(localized(QString::fromLatin1(item.titleKey)), int(item.interval));
    }
    m_rangeButton->setMaintainMinWidth(true);
    QPointer<RecordsViewController> screen(this);
    m_rangeButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int tag) {
        if (screen)
            screen->periodButtonClicked(button, type, tag);
    };
    m_layoutButton->setTitle(localized(QStringLiteral("Layout")));
    m_layoutButton->clickedHandler = [screen](RoundedButton*, ClickType, int) {
        if (screen)
            screen->layoutButtonClicked();
    };
    m_filterButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int) {
        if (screen)
            screen->filterButtonClicked(button, type);
    };
    setOptionsBarButtons({OptionsBarButton{m_rangeButton.data(), true},
                          OptionsBarButton{makeTimeRevenueButton(m_model), false},
                          OptionsBarButton{m_layoutButton.data(), false},
                          OptionsBarButton{m_filterButton.data(), false}});
}

void RecordsViewController::periodButtonClicked(RoundedButton* button, ClickType clickType, int tag) {
    RecordsFilterModel& filter = m_environment.recordsFilter;
    switch (clickType) {
    case ClickType::left:
        filter.previousPeriod();
        return;
    case ClickType::right:
        filter.nextPeriod();
        return;
    case ClickType::middle:
        break;
    }
    button->resetMinTitleWidth();
    const std::optional<CustomDateInterval> interval = customDateIntervalFromRawValue(tag);
    if (!interval)
        return;
    filter.setDateMode(*interval);
    filter.updateDateRange();
    m_model.localPreferences().setRecordsDateInterval(int(filter.dateMode()));
    filter.performAction(RecordsFilterModel::Event::changed);
    if (*interval == CustomDateInterval::custom)
        showFormPopover(std::make_shared<RecordCustomDateSelectForm>(
                            std::make_shared<FilterDateRange>(filter), FormViewFactory::shared()),
                        button);
}

void RecordsViewController::layoutButtonClicked() {
    showFormPopover(std::make_shared<RecordsLayoutForm>(m_model, FormViewFactory::shared()), m_layoutButton);
}

void RecordsViewController::filterButtonClicked(RoundedButton* button, ClickType clickType) {
    if (clickType == ClickType::right && m_environment.recordsFilter.activeFilterCount() > 0) {
        m_environment.recordsFilter.reset();
        closeActivePopover();
        return;
    }
    showFormPopover(std::make_shared<RecordsFilterForm>(m_environment.recordsFilter, m_environment.members,
                                                        FormViewFactory::shared()),
                    button);
}

void RecordsViewController::showFormPopover(std::shared_ptr<Form> form, RoundedButton* anchor) {
    PopoverAnchor popoverAnchor;
    popoverAnchor.view = anchor;
    popoverAnchor.bounds = QRectF(anchor->rect());
    showPopover(std::make_shared<FormViewController>(std::move(form), m_model), popoverAnchor, false,
                PopoverEdge::maxY);
}

void RecordsViewController::updateOptionsBar() {
    const RecordsFilterModel& filter = m_environment.recordsFilter;
    m_rangeButton->setTitle(filter.periodTitle());
    const bool arrows = movesByArrows(filter.dateMode());
    m_rangeButton->setLeftImage(arrows ? CellIcons::image(QStringLiteral("ButtonLeftSmall")) : QImage());
    m_rangeButton->setRightImage(arrows ? CellIcons::image(QStringLiteral("ButtonRightSmall")) : QImage());

    const int count = filter.activeFilterCount();
    QString title = localized(QStringLiteral("FilterAndSearch"));
    if (count >= 1)
        title += QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    m_filterButton->setTitle(title);
    m_filterButton->setRightImage(count >= 1 ? CellIcons::image(QStringLiteral("ButtonXSmall")) : QImage());
    m_filterButton->setOn(count > 0);

    updateColumnConfigurations();
    // The last rows scroll clear of the totals button.
    m_tableViewView->tableView()->setContentInsets(QMargins(0, 0, 0, bottomContentInset));
    updateRecordsChartVisibility();
}

void RecordsViewController::updateColumnConfigurations() {
    const std::optional<TeamMember>& member = m_model.teamSession().member();
    m_columns = RecordRowStyleBuilder::columnLists(m_model.localPreferences().recordsColumns(),
                                                   member && member->role() == TeamMember::Role::admin);
}

void RecordsViewController::updateTotals() {
    const LocalPreferences& preferences = m_model.localPreferences();
    m_sumButton->resetMinTitleWidth();
    m_sumButton->setTitle(RecordsTotals::buttonTitle(m_rows, selectedRows(), preferences));
    layoutViews();
    setSubtitle(RecordsTotals::subtitle(m_rows, preferences));
}
