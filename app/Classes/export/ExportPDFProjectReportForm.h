#pragma once

#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/export/ExportPDFForm.h"
#include "app/Classes/export/ImportExportFormFactory.h"

#include "Vellum/Form.h"

class FormElementHintText;

// The options of the PDF project report: period (empty: the whole history), project or
// category (none: every active project), separate files, completed tasks, sub-tasks, the
// figures shown, grouping, sorting and the page layout. The choices but the period and the
// project are stored at every change; a project report marks nothing billed.
class ExportPDFProjectReportForm : public Form, public ExportFormProtocol, public ExportPDFForm {
public:
    explicit ExportPDFProjectReportForm(const ExportFormServices& services);
    ~ExportPDFProjectReportForm() override;

    ImportExportFormFactory& factory() const { return *m_factory; }

    void viewWillAppear() override {}
    QList<ATaskRecord*> exportRecords() override { return {}; }
    void markRecordsAsBilled() override {}
    QString fileName() const override { return {}; }
    std::optional<ExportPDFRender> pdfRender() override;

    FormElementDropDown& typeElement() const { return *m_typeElement; }
    FormElementFromToDatePicker& dateRangeElement() const { return *m_dateRangeElement; }
    FormElementDropDown& projectsElement() const { return *m_projectsElement; }
    FormElementCheckBox& createSeparatePDFsElement() const { return *m_createSeparatePDFsElement; }
    FormElementCheckBox& completedTasksElement() const { return *m_completedTasksElement; }
    FormElementCheckBox& subtaskElement() const { return *m_subtaskElement; }
    FormElementDropDown& displayElement() const { return *m_displayElement; }
    FormElementDropDown& groupingElement() const { return *m_groupingElement; }
    FormElementDropDown& sortingElement() const { return *m_sortingElement; }
    FormElementDropDown& orientationElement() const { return *m_layout.pageSize; }
    FormElementDropDown& fontSizeElement() const { return *m_layout.fontSize; }

private:
    // The chosen project, the projects of the chosen category, or every active project.
    QStringList projectIDs() const;
    void buildElements();
    void observeElements();

    ExportFormServices m_services;
    std::unique_ptr<ImportExportFormFactory> m_factory;
    std::shared_ptr<FormElementDropDown> m_typeElement;
    std::shared_ptr<FormElementFromToDatePicker> m_dateRangeElement;
    std::shared_ptr<FormElementHintText> m_dateRangeHintElement;
    std::shared_ptr<FormElementDropDown> m_projectsElement;
    std::shared_ptr<FormElementCheckBox> m_createSeparatePDFsElement;
    std::shared_ptr<FormElementCheckBox> m_subtaskElement;
    std::shared_ptr<FormElementCheckBox> m_completedTasksElement;
    std::shared_ptr<FormElementDropDown> m_displayElement;
    std::shared_ptr<FormElementDropDown> m_groupingElement;
    std::shared_ptr<FormElementDropDown> m_sortingElement;
    ImportExportFormFactory::Layout m_layout;
    std::shared_ptr<FormElementButton> m_configureHeaderFooterButton;
};
