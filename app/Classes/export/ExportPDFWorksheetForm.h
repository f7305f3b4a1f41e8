#pragma once

#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/export/ExportPDFForm.h"
#include "app/Classes/export/ImportExportFormFactory.h"

#include "Vellum/Form.h"

// The options of the PDF work sheet: type, period, member, one file per member, absences,
// overtime, notes and the page layout. Its four check boxes store themselves at every
// change; a work sheet marks nothing billed.
class ExportPDFWorksheetForm : public Form, public ExportFormProtocol, public ExportPDFForm {
public:
    explicit ExportPDFWorksheetForm(const ExportFormServices& services);
    ~ExportPDFWorksheetForm() override;

    ImportExportFormFactory& factory() const { return *m_factory; }

    void viewWillAppear() override {}
    // Not used: the render operation fetches the period's records itself.
    QList<ATaskRecord*> exportRecords() override { return {}; }
    void markRecordsAsBilled() override {}
    QString fileName() const override;
    std::optional<ExportPDFRender> pdfRender() override;

    FormElementDropDown& typeElement() const { return *m_typeElement; }
    FormElementFromToDatePicker& startEndElement() const { return *m_dateRange.picker; }
    FormElementDropDown& teamMemberElement() const { return *m_teamMemberElement; }
    FormElementCheckBox& createSeparatePDFsElement() const { return *m_createSeparatePDFsElement; }
    FormElementCheckBox& exportNonWorkingElement() const { return *m_exportNonWorkingElement; }
    FormElementCheckBox& includeNotesElement() const { return *m_includeNotesElement; }
    FormElementCheckBox& includeOvertimeElement() const { return *m_includeOvertimeElement; }
    FormElementDropDown& orientationElement() const { return *m_layout.pageSize; }
    FormElementDropDown& fontSizeElement() const { return *m_layout.fontSize; }

private:
    void buildElements();
    void observeCheckBoxes();

    ExportFormServices m_services;
    std::unique_ptr<ImportExportFormFactory> m_factory;
    std::shared_ptr<FormElementDropDown> m_typeElement;
    ImportExportFormFactory::DateRange m_dateRange;
    std::shared_ptr<FormElementDropDown> m_teamMemberElement;
    std::shared_ptr<FormElementCheckBox> m_createSeparatePDFsElement;
    std::shared_ptr<FormElementCheckBox> m_exportNonWorkingElement;
    std::shared_ptr<FormElementCheckBox> m_includeNotesElement;
    std::shared_ptr<FormElementCheckBox> m_includeOvertimeElement;
    std::shared_ptr<FormElementButton> m_configureHeaderFooterButton;
    ImportExportFormFactory::Layout m_layout;
};
