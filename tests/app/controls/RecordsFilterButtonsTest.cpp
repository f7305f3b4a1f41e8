#include "app/Classes/controls/RecordsFilterButtons.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/settings/LocalPreferences.h"

class RecordsFilterButtonsTest : public RecordsFixture {};

TEST_F(RecordsFilterButtonsTest, aMenuChoiceSetsAndStoresThePeriodAndOnlyTheCustomOneOpensAForm) {
    struct Case {
        int tag;
        CustomDateInterval mode;
        bool opensForm;
    };
    const Case cases[] = {
        {int(CustomDateInterval::week), CustomDateInterval::week, false},
        {int(CustomDateInterval::thisYear), CustomDateInterval::thisYear, false},
        {int(CustomDateInterval::custom), CustomDateInterval::custom, true},
        // Not a period: the filter and the stored choice stay as they were.
        {-1, CustomDateInterval::month, false},
        {10, CustomDateInterval::month, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        filter->setDateMode(CustomDateInterval::month);
        preferences().setRecordsDateInterval(int(CustomDateInterval::month));
        RoundedButton button;
        const std::shared_ptr<Form> form = RecordsFilterButtons::periodButtonClicked(
            button, ClickType::middle, c.tag, *filter, preferences());
        EXPECT_EQ(filter->dateMode(), c.mode);
        EXPECT_EQ(preferences().recordsDateInterval(), int(c.mode));
        EXPECT_EQ(form != nullptr, c.opensForm);
    }
}

TEST_F(RecordsFilterButtonsTest, theArrowsMoveThePeriodWithoutChangingItsKind) {
    filter->setDateMode(CustomDateInterval::month);
    filter->updateDateRange();
    const QDateTime march = filter->startDate();
    RoundedButton button;
    EXPECT_EQ(RecordsFilterButtons::periodButtonClicked(button, ClickType::right, 0, *filter, preferences()),
              nullptr);
    EXPECT_EQ(filter->startDate(), march.addMonths(1));
    RecordsFilterButtons::periodButtonClicked(button, ClickType::left, 0, *filter, preferences());
    RecordsFilterButtons::periodButtonClicked(button, ClickType::left, 0, *filter, preferences());
    EXPECT_EQ(filter->startDate(), march.addMonths(-1));
    EXPECT_EQ(filter->dateMode(), CustomDateInterval::month);
}

TEST_F(RecordsFilterButtonsTest, onlyThePeriodsThatMoveShowArrows) {
    const std::pair<CustomDateInterval, bool> cases[] = {
        {CustomDateInterval::year, true},
        {CustomDateInterval::day, true},
        {CustomDateInterval::thisWeek, false},
        {CustomDateInterval::custom, false},
    };
    RoundedButton button;
    for (const auto& [mode, arrows] : cases) {
        SCOPED_TRACE(int(mode));
        filter->setDateMode(mode);
        filter->updateDateRange();
        RecordsFilterButtons::updatePeriodButton(button, *filter);
        EXPECT_EQ(!button.leftImage().isNull(), arrows);
        EXPECT_EQ(!button.rightImage().isNull(), arrows);
        EXPECT_EQ(button.title(), filter->periodTitle());
    }
}
