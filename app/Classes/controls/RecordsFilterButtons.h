#pragma once

#include "app/Classes/forms/RecordCustomDateSelectForm.h"

#include "PlinthWidgets/RoundedButton.h"

#include <memory>

class LocalPreferences;
class RecordsFilterModel;

// The custom period form's view of the one records filter.
class RecordsFilterDateRange : public RecordsDateRange {
public:
    explicit RecordsFilterDateRange(RecordsFilterModel& filter) : m_filter(filter) {}

    std::optional<QDateTime> startDate() const override;
    void setStartDate(const QDateTime& date) override;
    std::optional<QDateTime> endDate() const override;
    void setEndDate(const QDateTime& date) override;

private:
    RecordsFilterModel& m_filter;
};

// The period and filter buttons that the records and statistics screens put on their options
// bar, both over the one records filter.
namespace RecordsFilterButtons {

// The periods to choose from, the current kinds and the custom range each behind a separator.
void fillPeriodMenu(RoundedButton& button);
// An arrow moves the period; a menu choice becomes the filter's period and the stored one.
// Gives the form to open for a custom period, null otherwise.
std::shared_ptr<Form> periodButtonClicked(RoundedButton& button, ClickType clickType, int tag,
                                          RecordsFilterModel& filter, LocalPreferences& preferences);
void updatePeriodButton(RoundedButton& button, const RecordsFilterModel& filter);
// The count of active filters in the title, and a clear mark while there is any.
void updateFilterButton(RoundedButton& button, const RecordsFilterModel& filter);
// Both buttons of a screen; none while either is gone (the shown screen's buttons live in the
// window's bar and go with the window).
void updateButtons(RoundedButton* periodButton, RoundedButton* filterButton,
                   const RecordsFilterModel& filter);

} // namespace RecordsFilterButtons
