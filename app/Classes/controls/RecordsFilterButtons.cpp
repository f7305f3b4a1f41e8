#include "app/Classes/controls/RecordsFilterButtons.h"

#include "app/Classes/controls/CellIcons.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "VellumWidgets/FormViewFactory.h"

std::optional<QDateTime> RecordsFilterDateRange::startDate() const {
    return m_filter.startDate();
}

void RecordsFilterDateRange::setStartDate(const QDateTime& date) {
    m_filter.setStartDate(date);
}

std::optional<QDateTime> RecordsFilterDateRange::endDate() const {
    return m_filter.endDate();
}

void RecordsFilterDateRange::setEndDate(const QDateTime& date) {
    m_filter.setEndDate(date);
}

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

} // namespace

namespace RecordsFilterButtons {

void fillPeriodMenu(RoundedButton& button) {
    for (const PeriodMenuItem& item : kPeriodMenu) {
        if (item.interval == CustomDateInterval::thisWeek || item.interval == CustomDateInterval::custom)
            button.addMenuSeparator();
        button.addMenuItem(localized(QString::fromLatin1(item.titleKey)), int(item.interval));
    }
    button.setMaintainMinWidth(true);
}

std::shared_ptr<Form> periodButtonClicked(RoundedButton& button, ClickType clickType, int tag,
                                          RecordsFilterModel& filter, LocalPreferences& preferences) {
    switch (clickType) {
    case ClickType::left:
        filter.previousPeriod();
        return nullptr;
    case ClickType::right:
        filter.nextPeriod();
        return nullptr;
    case ClickType::middle:
        break;
    }
    button.resetMinTitleWidth();
    const std::optional<CustomDateInterval> interval = customDateIntervalFromRawValue(tag);
    if (!interval)
        return nullptr;
    filter.setDateMode(*interval);
    filter.updateDateRange();
    preferences.setRecordsDateInterval(int(*interval));
    filter.performAction(RecordsFilterModel::Event::changed);
    if (*interval != CustomDateInterval::custom)
        return nullptr;
    return std::make_shared<RecordCustomDateSelectForm>(std::make_shared<RecordsFilterDateRange>(filter),
                                                        FormViewFactory::shared());
}

void updatePeriodButton(RoundedButton& button, const RecordsFilterModel& filter) {
    button.setTitle(filter.periodTitle());
    // A period that stays where it is has no arrows.
    const bool arrows = filter.periodMoves();
    button.setLeftImage(arrows ? CellIcons::image(QStringLiteral("ButtonLeftSmall")) : QImage());
    button.setRightImage(arrows ? CellIcons::image(QStringLiteral("ButtonRightSmall")) : QImage());
}

void updateFilterButton(RoundedButton& button, const RecordsFilterModel& filter) {
    const int count = filter.activeFilterCount();
    QString title = localized(QStringLiteral("FilterAndSearch"));
    if (count >= 1)
        title += QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    button.setTitle(title);
    button.setRightImage(count >= 1 ? CellIcons::image(QStringLiteral("ButtonXSmall")) : QImage());
    button.setOn(count > 0);
}

void updateButtons(RoundedButton* periodButton, RoundedButton* filterButton,
                   const RecordsFilterModel& filter) {
    if (!periodButton || !filterButton)
        return;
    updatePeriodButton(*periodButton, filter);
    updateFilterButton(*filterButton, filter);
}

} // namespace RecordsFilterButtons
