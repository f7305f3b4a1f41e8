#include "app/Classes/export/ExportPDFTimesheetForm.h"

#include "app/Classes/export/ExportPDFColumnsForm.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/pdf/PDFRenderJob.h"
#include "app/Classes/export/pdf/PDFTimesheetRenderOperation.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "Plinth/Localization.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

bool allowsSeparatePDFs(ExportPDFGrouping grouping) {
    return grouping == ExportPDFGrouping::projectTime || grouping == ExportPDFGrouping::projectTasks;
}

} // namespace

ExportPDFTimesheetForm::ExportPDFTimesheetForm(const ExportFormServices& services)
    : Form(std::nullopt, services.viewFactory, 500, 0.6), m_services(services),
      m_factory(std::make_unique<ImportExportFormFactory>(services)) {
    m_groupingElement = services.viewFactory->dropDown();
    m_createSeparatePDFsElement = services.viewFactory->checkBox();
    m_taskSumTableElement = services.viewFactory->checkBox();
    m_configurePDFColumnsElement = services.viewFactory->button();
    m_typeElement = m_factory->exportTypeElement();
    m_teamMemberElement = m_factory->teamMemberElement();
    m_taskSelection = m_factory->taskSelectionElements();
    m_dateRange = m_factory->dateRangeElements();
    m_billing = m_factory->billingElements();
    m_cluster = m_factory->clusterElements();
    m_layout = m_factory->layoutElements();
    m_configureHeaderFooterButton = m_factory->headerFooterButton();
    m_selection.emplace(services, m_dateRange, m_teamMemberElement, m_billing);
    m_factory->setContainingForm(this);

    buildElements();
    installHandlers();
}

ExportPDFTimesheetForm::~ExportPDFTimesheetForm() = default;

void ExportPDFTimesheetForm::buildElements() {
    LocalPreferences& preferences = m_services.model.localPreferences();
    add(m_typeElement);
    add(viewFactory()->separator());
    add(m_teamMemberElement);
    add(m_taskSelection.button);
    add(m_dateRange.separator);
    add(m_dateRange.picker);
    add(m_billing.separator);
    add(m_billing.onlyUnbilled);
    add(m_billing.markAsBilled);
    add(m_billing.includeNonBillable);
    add(m_cluster.separator);
    add(m_cluster.cluster);

    m_groupingElement->setLabel(localized(QStringLiteral("ExportGroupingDropdown")));
    for (ExportPDFGrouping grouping :
         {ExportPDFGrouping::projectTime, ExportPDFGrouping::projectTasks, ExportPDFGrouping::month,
          ExportPDFGrouping::week, ExportPDFGrouping::day})
        m_groupingElement->addItem(FormItem::withIntValue(localized(labelKey(grouping)), qint64(grouping)));
    add(m_groupingElement);
    const ExportPDFGrouping stored = ExportSettings(preferences).exportPDFGrouping();
    m_groupingElement->setSelectedIntValue(qint64(stored));

    m_createSeparatePDFsElement->setTitle(localized(QStringLiteral("ExportCreateSeparatePDFs")));
    m_createSeparatePDFsElement->setValue(preferences.exportCreateSeparatePDFs());
    m_createSeparatePDFsElement->setHidden(!allowsSeparatePDFs(stored));
    add(m_createSeparatePDFsElement);
    m_taskSumTableElement->setTitle(localized(QStringLiteral("ExportShowTaskSumTable")));
    m_taskSumTableElement->setValue(preferences.exportTaskSumTable());
    add(m_taskSumTableElement);
    add(m_layout.separator);
    add(m_layout.pageSize);
    add(m_layout.fontSize);
    m_configurePDFColumnsElement->setLabel(localized(QStringLiteral("ExportColumnsDropdown")));
    m_configurePDFColumnsElement->setAlignment(Qt::AlignLeft);
    add(m_configurePDFColumnsElement);
    add(m_configureHeaderFooterButton);
}

void ExportPDFTimesheetForm::installHandlers() {
    QPointer<ExportPDFTimesheetForm> self(this);
    const auto changed = [self](FormElement&) {
        if (self)
            self->optionsChanged();
    };
    m_createSeparatePDFsElement->setValueChanged(changed);
    m_groupingElement->setValueChanged(changed);
    m_taskSumTableElement->setValueChanged(changed);
    m_configurePDFColumnsElement->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->presentColumnsForm();
    });
}

void ExportPDFTimesheetForm::optionsChanged() {
    const ExportPDFGrouping grouping =
        exportPDFGroupingFromRawValue(m_groupingElement->selectedIntValue().value_or(0))
            .value_or(ExportPDFGrouping::projectTime);
    const bool hidden = !allowsSeparatePDFs(grouping);
    m_createSeparatePDFsElement->setHidden(hidden);
    if (hidden)
        m_createSeparatePDFsElement->setValue(false);
    LocalPreferences& preferences = m_services.model.localPreferences();
    ExportSettings(preferences).setExportPDFGrouping(grouping);
    preferences.setExportCreateSeparatePDFs(m_createSeparatePDFsElement->value());
    preferences.setExportTaskSumTable(m_taskSumTableElement->value());
    setNeedsRender(true);
}

void ExportPDFTimesheetForm::presentColumnsForm() {
    auto form =
        std::make_shared<ExportPDFColumnsForm>(m_services.model.localPreferences(), m_services.viewFactory);
    performAction(Form::Event::presentForm, Form::formData(form));
}

void ExportPDFTimesheetForm::viewWillAppear() {
    m_taskSelection.updateHint();
    updateColumnsSummary();
}

void ExportPDFTimesheetForm::updateColumnsSummary() {
    m_configurePDFColumnsElement->setTitle(
        ExportPDFColumns{m_services.model.localPreferences().exportPDFColumns()}.summary());
}

QList<ATaskRecord*> ExportPDFTimesheetForm::exportRecords() {
    return m_selection->exportRecords();
}

void ExportPDFTimesheetForm::markRecordsAsBilled() {
    m_selection->markRecordsAsBilled();
}

QString ExportPDFTimesheetForm::fileName() const {
    return m_selection->fileName();
}

std::optional<ExportPDFRender> ExportPDFTimesheetForm::pdfRender() {
    const std::optional<QDateTime> start = m_dateRange.picker->fromValue();
    const std::optional<QDateTime> end = m_dateRange.picker->toValue();
    if (!start || !end)
        return std::nullopt;
    const std::optional<ExportPDFGrouping> grouping =
        exportPDFGroupingFromRawValue(m_groupingElement->selectedIntValue().value_or(-1));
    const std::optional<ExportPDFFontSize> fontSize =
        exportPDFFontSizeFromRawValue(m_layout.fontSize->selectedIntValue().value_or(-1));
    const std::optional<ExportPDFSize> paperSize =
        exportPDFSizeFromRawValue(m_layout.pageSize->selectedIntValue().value_or(-1));
    const std::optional<ExportClusterOption> cluster =
        exportClusterOptionFromRawValue(m_cluster.cluster->selectedIntValue().value_or(-1));
    if (!grouping || !fontSize || !paperSize || !cluster)
        return std::nullopt;
    const bool separatePDFs = m_createSeparatePDFsElement->value();

    QStringList recordIDs;
    for (ATaskRecord* record : exportRecords())
        if (!record->uniqueID().isEmpty())
            recordIDs.append(record->uniqueID());
    const LocalPreferences& preferences = m_services.model.localPreferences();
    auto operation = std::make_shared<PDFTimesheetRenderOperation>(
        m_services.model, recordIDs, *cluster, *grouping, ExportPDFColumns{preferences.exportPDFColumns()},
        m_taskSumTableElement->value(), !separatePDFs, *paperSize, int(*fontSize), *start, *end,
        preferences.exportHeader(), preferences.exportFooter());
    return ExportPDFRender{fileName(), QStringLiteral("pdf/timesheet"), !separatePDFs,
                           PDFRenderJob::make(m_services.model, std::move(operation))};
}
