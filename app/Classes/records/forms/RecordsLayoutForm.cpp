#include "app/Classes/records/forms/RecordsLayoutForm.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <array>

namespace {

constexpr qint64 kGroupByDay = 0;
constexpr qint64 kSortAscending = 0;

// The column boxes in the order they are shown.
constexpr std::array<std::pair<RecordsLayoutForm::Column, const char*>, 6> kColumns = {{
    {RecordsLayoutForm::teamMember, "RecordsLayoutColumnTeam"},
    {RecordsLayoutForm::notes, "RecordsLayoutColumnNotes"},
    {RecordsLayoutForm::billing, "RecordsLayoutColumnBilling"},
    {RecordsLayoutForm::time, "RecordsLayoutColumnTime"},
    {RecordsLayoutForm::revenue, "RecordsLayoutColumnRevenue"},
    {RecordsLayoutForm::duration, "RecordsLayoutColumnDuration"},
}};

void addItems(FormElementDropDown& dropDown, std::initializer_list<const char*> names) {
    qint64 value = 0;
    for (const char* name : names)
        dropDown.addItem(FormItem::withIntValue(localized(QLatin1String(name)), value++));
}

} // namespace

struct RecordsLayoutForm::Private {
    DataModel& model;
    std::shared_ptr<FormElementDropDown> groupingElement;
    std::shared_ptr<FormElementDropDown> timeSortingElement;
    std::shared_ptr<FormElementCheckBox> showGapsElement;
    std::shared_ptr<FormElementCheckBox> showGapChartsElement;
    std::shared_ptr<FormElementHintText> showGapsHint;
    std::array<std::shared_ptr<FormElementCheckBox>, kColumns.size()> columnElements;

    LocalPreferences& preferences() const { return model.localPreferences(); }
};

RecordsLayoutForm::RecordsLayoutForm(DataModel& model,
                                     std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 250, 0.6), d(new Private{model,
                                                               viewFactory->dropDown(),
                                                               viewFactory->dropDown(),
                                                               viewFactory->checkBox(),
                                                               viewFactory->checkBox(),
                                                               viewFactory->hintText(),
                                                               {}}) {
    for (auto& element : d->columnElements)
        element = viewFactory->checkBox();
    buildElements();
    installChangeHandlers();
}

RecordsLayoutForm::~RecordsLayoutForm() = default;

FormElementDropDown& RecordsLayoutForm::groupingElement() const {
    return *d->groupingElement;
}

FormElementDropDown& RecordsLayoutForm::timeSortingElement() const {
    return *d->timeSortingElement;
}

FormElementCheckBox& RecordsLayoutForm::showGapsElement() const {
    return *d->showGapsElement;
}

FormElementCheckBox& RecordsLayoutForm::showGapChartsElement() const {
    return *d->showGapChartsElement;
}

FormElementHintText& RecordsLayoutForm::showGapsHint() const {
    return *d->showGapsHint;
}

FormElementCheckBox& RecordsLayoutForm::columnElement(Column column) const {
    for (size_t i = 0; i < kColumns.size(); ++i)
        if (kColumns[i].first == column)
            return *d->columnElements[i];
    // The first column has no box; its bit is always set.
    Q_UNREACHABLE();
}

void RecordsLayoutForm::buildElements() {
    const LocalPreferences& preferences = d->preferences();
    d->groupingElement->setLabel(localized(QStringLiteral("RecordsLayoutGrouping")));
    addItems(*d->groupingElement,
             {"RecordsLayoutGroupDay", "RecordsLayoutGroupProject", "RecordsLayoutGroupTask"});
    d->groupingElement->setSelectedIntValue(preferences.recordsGrouping());
    add(d->groupingElement);

    d->timeSortingElement->setLabel(localized(QStringLiteral("RecordsLayoutSortRecords")));
    addItems(*d->timeSortingElement, {"RecordsLayoutSortTimeAscending", "RecordsLayoutSortTimeDescending"});
    d->timeSortingElement->setSelectedIntValue(preferences.recordsSortAscending() ? 0 : 1);
    add(d->timeSortingElement);

    auto gaps = viewFactory()->separator();
    gaps->setLabel(localized(QStringLiteral("RecordsShowGapsTitle")));
    add(gaps);
    d->showGapsElement->setTitle(localized(QStringLiteral("RecordsShowGaps")));
    d->showGapsElement->setValue(preferences.recordsShowGaps());
    add(d->showGapsElement);
    d->showGapChartsElement->setTitle(localized(QStringLiteral("RecordsShowGapCharts")));
    d->showGapChartsElement->setValue(preferences.recordsGapCharts());
    add(d->showGapChartsElement);
    d->showGapsHint->setValue(localized(QStringLiteral("RecordsShowGapsHint")));
    add(d->showGapsHint);

    auto columns = viewFactory()->separator();
    columns->setLabel(localized(QStringLiteral("RecordsLayoutColumns")));
    add(columns);
    const qint64 shown = preferences.recordsColumns();
    for (size_t i = 0; i < kColumns.size(); ++i) {
        FormElementCheckBox& box = *d->columnElements[i];
        if (i == 0)
            box.setLabel(localized(QStringLiteral("RecordsLayoutColumns")));
        box.setTitle(localized(QLatin1String(kColumns[i].second)));
        box.setValue((shown & kColumns[i].first) != 0);
        add(d->columnElements[i]);
    }
    updateElementStates();
}

void RecordsLayoutForm::installChangeHandlers() {
    QPointer<RecordsLayoutForm> self(this);
    auto save = [self](FormElement&) {
        if (self)
            self->saveLayout();
    };
    d->groupingElement->setValueChanged(save);
    d->timeSortingElement->setValueChanged(save);
    d->showGapsElement->setValueChanged(save);
    d->showGapChartsElement->setValueChanged(save);
    for (const auto& box : d->columnElements)
        box->setValueChanged(save);
}

void RecordsLayoutForm::updateElementStates() {
    const bool byDay = d->preferences().recordsGrouping() == kGroupByDay;
    // Gaps exist only between the days of the day grouping: another grouping shows them off,
    // and coming back to the days shows the day grouping's settings again.
    if (byDay && !d->showGapsElement->enabled()) {
        d->showGapsElement->setValue(d->preferences().recordsShowGaps());
        d->showGapChartsElement->setValue(d->preferences().recordsGapCharts());
    } else if (!byDay) {
        d->showGapsElement->setValue(false);
        d->showGapChartsElement->setValue(false);
    }
    if (!d->showGapsElement->value())
        d->showGapChartsElement->setValue(false);
    d->showGapChartsElement->setEnabled(byDay && d->showGapsElement->value());
    d->showGapsElement->setEnabled(byDay);
    d->showGapsHint->setEnabled(byDay);
    setNeedsRender(true);
}

void RecordsLayoutForm::saveLayout() {
    LocalPreferences& preferences = d->preferences();
    if (const std::optional<qint64> grouping = d->groupingElement->selectedIntValue())
        preferences.setRecordsGrouping(*grouping == 1 || *grouping == 2 ? int(*grouping) : 0);
    updateElementStates();
    preferences.setRecordsSortAscending(d->timeSortingElement->selectedIntValue() == kSortAscending);
    qint64 columns = first;
    for (size_t i = 0; i < kColumns.size(); ++i)
        if (d->columnElements[i]->value())
            columns |= kColumns[i].first;
    preferences.setRecordsColumns(columns);
    if (preferences.recordsGrouping() == kGroupByDay) {
        preferences.setRecordsShowGaps(d->showGapsElement->value());
        preferences.setRecordsGapCharts(d->showGapChartsElement->value());
    }
    d->model.performAction(DataModel::Event::preferencesChanged);
}
