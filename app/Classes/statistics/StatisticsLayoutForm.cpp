#include "app/Classes/statistics/StatisticsLayoutForm.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/statistics/ChartTypes.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

struct ChartBox {
    const char* title;
    ChartType type;
};

// The legend before the pie, whatever their bits.
constexpr ChartBox kChartBoxes[] = {
    {"StatisticsLayoutWorkedHoursBar", ChartType::workedHoursBar},
    {"StatisticsLayoutWorkload", ChartType::workloadDot},
    {"StatisticsLayoutOvertime", ChartType::overtimeText},
    {"StatisticsLayoutLegend", ChartType::legend},
    {"StatisticsLayoutLegendPie", ChartType::legendPie},
    {"StatisticsLayoutBreaks", ChartType::breaks},
    {"StatisticsLayoutWorkingTimes", ChartType::workingTimes},
    {"StatisticsLayoutTeamMemberWorkload", ChartType::memberWorkloadChart},
};

constexpr const char* kGroupings[] = {
    "StatisticsLayoutRecordGroupingCategory", "StatisticsLayoutRecordGroupingProject",
    "StatisticsLayoutRecordGroupingTask", "StatisticsLayoutRecordGroupingSubtask"};

} // namespace

struct StatisticsLayoutForm::Private {
    DataModel& model;
    std::shared_ptr<FormElementDropDown> recordGrouping;
    QList<std::shared_ptr<FormElementCheckBox>> charts;
};

StatisticsLayoutForm::StatisticsLayoutForm(DataModel& model,
                                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 250, 0.6), d(new Private{model, viewFactory->dropDown(), {}}) {
    const LocalPreferences& preferences = model.localPreferences();
    d->recordGrouping->setLabel(localized(QStringLiteral("StatisticsLayoutRecordGrouping")));
    qint64 value = 0;
    for (const char* grouping : kGroupings)
        d->recordGrouping->addItem(FormItem::withIntValue(localized(QLatin1String(grouping)), value++));
    d->recordGrouping->setSelectedIntValue(preferences.statisticsRecordGroupingMode());
    add(d->recordGrouping);

    auto separator = viewFactory->separator();
    separator->setLabel(localized(QStringLiteral("StatisticsLayoutChartsTitle")));
    add(separator);

    const qint64 chosen = preferences.statisticCharts();
    for (const ChartBox& box : kChartBoxes) {
        auto element = viewFactory->checkBox();
        element->setTitle(localized(QLatin1String(box.title)));
        element->setValue((chosen & qint64(box.type)) != 0);
        add(element);
        d->charts.append(element);
    }

    QPointer<StatisticsLayoutForm> self(this);
    d->recordGrouping->setValueChanged([self](FormElement&) {
        if (self)
            self->saveRecordGrouping();
    });
    for (const auto& element : d->charts) {
        element->setValueChanged([self](FormElement&) {
            if (self)
                self->saveChartChoice();
        });
    }
}

StatisticsLayoutForm::~StatisticsLayoutForm() = default;

FormElementDropDown& StatisticsLayoutForm::recordGroupingElement() const {
    return *d->recordGrouping;
}

QList<FormElementCheckBox*> StatisticsLayoutForm::chartElements() const {
    QList<FormElementCheckBox*> elements;
    for (const auto& element : d->charts)
        elements.append(element.get());
    return elements;
}

// Exactly the bits of the checked boxes: bits the setting held beyond them are dropped.
void StatisticsLayoutForm::saveChartChoice() {
    qint64 chosen = 0;
    for (qsizetype index = 0; index < d->charts.size(); ++index) {
        if (d->charts[index]->value())
            chosen |= qint64(kChartBoxes[index].type);
    }
    d->model.localPreferences().setStatisticCharts(chosen);
    d->model.performAction(DataModel::Event::preferencesChanged);
}

void StatisticsLayoutForm::saveRecordGrouping() {
    const qint64 value = d->recordGrouping->selectedIntValue().value_or(0);
    d->model.localPreferences().setStatisticsRecordGroupingMode(value >= 0 && value <= 3 ? int(value) : 1);
    d->model.performAction(DataModel::Event::preferencesChanged);
}
