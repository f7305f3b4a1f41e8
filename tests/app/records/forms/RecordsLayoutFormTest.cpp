#include "../../forms/RecordFormsFixture.h"

#include "app/Classes/records/forms/RecordsLayoutForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/HeadlessFormViewFactory.h"

class RecordsLayoutFormTest : public RecordFormsFixture {
protected:
    std::unique_ptr<RecordsLayoutForm> makeForm() {
        return std::make_unique<RecordsLayoutForm>(*model, HeadlessFormViewFactory::shared());
    }
    static void toggle(FormElementCheckBox& box) { dynamic_cast<FormCheckBoxCore&>(box).toggle(); }
    LocalPreferences& local() { return model->localPreferences(); }
};

TEST_F(RecordsLayoutFormTest, aFreshInstallationShowsEveryColumnButRevenueGroupedByDayNewestFirst) {
    local().resetToDefaults();
    const auto form = makeForm();
    EXPECT_EQ(local().recordsColumns(), 63);
    EXPECT_EQ(form->groupingElement().selectedIntValue(), 0);
    EXPECT_EQ(form->timeSortingElement().selectedIntValue(), 1);
    EXPECT_TRUE(form->showGapsElement().value());
    EXPECT_TRUE(form->showGapChartsElement().value());
    using C = RecordsLayoutForm::Column;
    for (C column : {C::teamMember, C::notes, C::billing, C::time, C::duration})
        EXPECT_TRUE(form->columnElement(column).value()) << column;
    EXPECT_FALSE(form->columnElement(C::revenue).value());
}

TEST_F(RecordsLayoutFormTest, groupingByProjectOrTaskShowsTheGapOptionsOffAndTheDaysGetTheirOwnBack) {
    local().resetToDefaults();
    const auto form = makeForm();
    events.clear();
    for (const char* grouping : {"1", "2"}) {
        choose(form->groupingElement(), QLatin1String(grouping));
        EXPECT_EQ(local().recordsGrouping(), QByteArray(grouping).toInt());
        for (const FormElement* off : std::initializer_list<const FormElement*>{
                 &form->showGapsElement(), &form->showGapChartsElement(), &form->showGapsHint()})
            EXPECT_FALSE(off->enabled()) << grouping;
        EXPECT_FALSE(form->showGapsElement().value()) << grouping;
        EXPECT_FALSE(form->showGapChartsElement().value()) << grouping;
        EXPECT_FALSE(local().recordsShowsGaps()) << "the list shows no gaps " << grouping;
        EXPECT_FALSE(local().recordsShowsGapCharts()) << grouping;
    }
    choose(form->groupingElement(), QStringLiteral("0"));
    EXPECT_TRUE(form->showGapsElement().enabled());
    EXPECT_TRUE(form->showGapsElement().value()) << "the day grouping's own settings come back";
    EXPECT_TRUE(form->showGapChartsElement().value());
    EXPECT_TRUE(local().recordsShowsGaps());
    EXPECT_TRUE(local().recordsShowsGapCharts());
    toggle(form->showGapsElement());
    EXPECT_FALSE(form->showGapChartsElement().value()) << "turning the gaps off turns their bars off";
    EXPECT_FALSE(form->showGapChartsElement().enabled()) << "no gap bars without gap rows";
    EXPECT_FALSE(local().recordsGapCharts());
    choose(form->groupingElement(), QStringLiteral("1"));
    choose(form->groupingElement(), QStringLiteral("0"));
    EXPECT_FALSE(form->showGapsElement().value()) << "what was chosen for the days stays chosen";
    toggle(form->showGapsElement());
    EXPECT_TRUE(form->showGapChartsElement().enabled());
    toggle(form->showGapChartsElement());
    EXPECT_TRUE(local().recordsGapCharts());
    choose(form->timeSortingElement(), QStringLiteral("0"));
    EXPECT_TRUE(local().recordsSortAscending());
    EXPECT_EQ(events, QList<Event>(9, Event::preferencesChanged));
}

TEST_F(RecordsLayoutFormTest, theColumnsAreStoredAsBitsWithTheFirstColumnAlwaysSet) {
    local().setRecordsColumns(63);
    const auto form = makeForm();
    using C = RecordsLayoutForm::Column;
    for (C column : {C::teamMember, C::notes, C::billing, C::time, C::duration})
        toggle(form->columnElement(column));
    EXPECT_EQ(local().recordsColumns(), 1) << "no box on still shows the first column";
    toggle(form->columnElement(C::revenue));
    toggle(form->columnElement(C::notes));
    EXPECT_EQ(local().recordsColumns(), 1 + 4 + 64);
}
