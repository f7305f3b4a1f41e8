#include "../model/ProjectsFixture.h"

#include "app/Classes/statistics/StatisticsLayoutForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDropDownCore.h"

namespace {

class StatisticsLayoutFormTest : public ProjectsFixture {
protected:
    std::unique_ptr<StatisticsLayoutForm> makeForm() {
        return std::make_unique<StatisticsLayoutForm>(*model, HeadlessFormViewFactory::shared());
    }
    static void toggle(FormElementCheckBox* box) { dynamic_cast<FormCheckBoxCore&>(*box).toggle(); }
};

TEST_F(StatisticsLayoutFormTest, BoxesShowTheChosenChartsLegendBeforePie) {
    struct Case {
        const char* sentence;
        qint64 stored;
        QList<bool> checked;
    };
    const QList<Case> cases{
        {"all eight", 255, {true, true, true, true, true, true, true, true}},
        {"a ninth bit changes nothing shown", 511, {true, true, true, true, true, true, true, true}},
        {"the pie alone is the fifth box", 8, {false, false, false, false, true, false, false, false}},
        {"the legend alone is the fourth box", 16, {false, false, false, true, false, false, false, false}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.sentence);
        preferences().setStatisticCharts(row.stored);
        const auto form = makeForm();
        QList<bool> checked;
        for (FormElementCheckBox* box : form->chartElements())
            checked.append(box->value());
        EXPECT_EQ(checked, row.checked);
    }
    EXPECT_EQ(makeForm()->chartElements()[3]->title(), localized("StatisticsLayoutLegend"));
}

TEST_F(StatisticsLayoutFormTest, EachChangeStoresExactlyTheCheckedBitsAndAnnouncesIt) {
    preferences().setStatisticCharts(511);
    const auto form = makeForm();
    events.clear();
    toggle(form->chartElements()[4]);
    EXPECT_EQ(preferences().statisticCharts(), 247) << "the pie's bit and the ninth bit are gone";
    EXPECT_EQ(events, QList<Event>{Event::preferencesChanged});
    for (FormElementCheckBox* box : form->chartElements()) {
        if (box->value())
            toggle(box);
    }
    EXPECT_EQ(preferences().statisticCharts(), 0);
}

TEST_F(StatisticsLayoutFormTest, TheGroupingDropDownStoresTheChosenGrouping) {
    preferences().setStatisticsRecordGroupingMode(2);
    const auto form = makeForm();
    EXPECT_EQ(form->layout(), Form::Layout::topHeaders);
    EXPECT_EQ(form->recordGroupingElement().selectedIntValue(), 2);
    events.clear();
    dynamic_cast<FormDropDownCore&>(form->recordGroupingElement()).choose(3);
    EXPECT_EQ(preferences().statisticsRecordGroupingMode(), 3);
    EXPECT_EQ(events, QList<Event>{Event::preferencesChanged});
}

} // namespace
