#pragma once

#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/export/ExportPDFForm.h"
#include "app/Classes/export/ExportRecordSelection.h"
#include "app/Classes/export/ImportExportFormFactory.h"

#include "Vellum/Form.h"

#include <optional>

// The options of the PDF time sheet: the shared member, task, period, billing, clustering
// and page elements, and its own grouping, one file per project, task sums and columns,
// whose values it stores at every change.
class ExportPDFTimesheetForm : public Form, public ExportFormProtocol, public ExportPDFForm {
public:
    explicit ExportPDFTimesheetForm(const ExportFormServices& services);
    ~ExportPDFTimesheetForm() override;

    ImportExportFormFactory& factory() const { return *m_factory; }

    void viewWillAppear() override;
    // The button's title: the stored columns' labels.
    void updateColumnsSummary();

    QList<ATaskRecord*> exportRecords() override;
    void markRecordsAsBilled() override;
    QString fileName() const override;
    std::optional<ExportPDFRender> pdfRender() override;

    FormElementDropDown& typeElement() const { return *m_typeElement; }
    FormElementDropDown& teamMemberElement() const { return *m_teamMemberElement; }
    FormElementFromToDatePicker& startEndElement() const { return *m_dateRange.picker; }
    FormElementCheckBox& onlyUnbilledElement() const { return *m_billing.onlyUnbilled; }
    FormElementCheckBox& markAsBilledElement() const { return *m_billing.markAsBilled; }
    FormElementCheckBox& includeNonBillableElement() const { return *m_billing.includeNonBillable; }
    FormElementDropDown& clusterTimeElement() const { return *m_cluster.cluster; }
    FormElementDropDown& groupingElement() const { return *m_groupingElement; }
    FormElementCheckBox& createSeparatePDFsElement() const { return *m_createSeparatePDFsElement; }
    FormElementCheckBox& taskSumTableElement() const { return *m_taskSumTableElement; }
    FormElementButton& configurePDFColumnsElement() const { return *m_configurePDFColumnsElement; }
    FormElementDropDown& orientationElement() const { return *m_layout.pageSize; }
    FormElementDropDown& fontSizeElement() const { return *m_layout.fontSize; }

private:
    void buildElements();
    void installHandlers();
    void optionsChanged();
    void presentColumnsForm();

    ExportFormServices m_services;
    std::unique_ptr<ImportExportFormFactory> m_factory;
    std::shared_ptr<FormElementDropDown> m_typeElement;
    std::shared_ptr<FormElementDropDown> m_teamMemberElement;
    ImportExportFormFactory::TaskSelection m_taskSelection;
    ImportExportFormFactory::DateRange m_dateRange;
    ImportExportFormFactory::Billing m_billing;
    ImportExportFormFactory::Cluster m_cluster;
    ImportExportFormFactory::Layout m_layout;
    std::shared_ptr<FormElementButton> m_configureHeaderFooterButton;
    std::shared_ptr<FormElementDropDown> m_groupingElement;
    std::shared_ptr<FormElementCheckBox> m_createSeparatePDFsElement;
    std::shared_ptr<FormElementCheckBox> m_taskSumTableElement;
    std::shared_ptr<FormElementButton> m_configurePDFColumnsElement;
    std::optional<ExportRecordSelection> m_selection;
};
