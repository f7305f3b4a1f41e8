#include "app/Classes/export/ExportPDFProjectReportForm.h"

#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/pdf/PDFProjectReportRenderOperation.h"
#include "app/Classes/export/pdf/PDFRenderJob.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

ExportPDFProjectReportForm::ExportPDFProjectReportForm(const ExportFormServices& services)
    : Form(std::nullopt, services.viewFactory, 500, 0.6), m_services(services),
      m_factory(std::make_unique<ImportExportFormFactory>(services)) {
    m_dateRangeElement = services.viewFactory->fromToDatePicker();
    m_dateRangeHintElement = services.viewFactory->hintText();
    m_projectsElement = services.viewFactory->dropDown();
    m_createSeparatePDFsElement = services.viewFactory->checkBox();
    m_subtaskElement = services.viewFactory->checkBox();
    m_completedTasksElement = services.viewFactory->checkBox();
    m_displayElement = services.viewFactory->dropDown();
    m_groupingElement = services.viewFactory->dropDown();
    m_sortingElement = services.viewFactory->dropDown();
    m_typeElement = m_factory->exportTypeElement();
    m_configureHeaderFooterButton = m_factory->headerFooterButton();
    m_layout = m_factory->layoutElements();
    m_factory->setContainingForm(this);
    buildElements();
    observeElements();
}

ExportPDFProjectReportForm::~ExportPDFProjectReportForm() = default;

void ExportPDFProjectReportForm::buildElements() {
    const LocalPreferences& preferences = m_services.model.localPreferences();
    add(m_typeElement);
    add(viewFactory()->separator());
    m_dateRangeElement->setLabel(localized(QStringLiteral("ExportPDFProjectTimeFrame")));
    m_dateRangeElement->setShowsClearButton(true);
    m_dateRangeElement->setFromValue(std::nullopt);
    m_dateRangeElement->setToValue(std::nullopt);
    m_dateRangeElement->setFromPromptValue(m_services.recordsFilter.startDate());
    m_dateRangeElement->setToPromptValue(m_services.recordsFilter.endDate());
    add(m_dateRangeElement);
    m_dateRangeHintElement->setValue(localized(QStringLiteral("ExportPDFProjectTimeFrameHint")));
    add(m_dateRangeHintElement);

    m_projectsElement->setLabel(localized(QStringLiteral("ExportPDFProjectCategory")));
    m_projectsElement->addItem(FormItem(localized(QStringLiteral("ExportPDFProjectAllProjects")), QString()));
    m_projectsElement->addSeparator();
    setProjectItems(*m_projectsElement, m_services.model, nullptr, true);
    m_projectsElement->setSelectedIndex(0);
    add(m_projectsElement);

    m_createSeparatePDFsElement->setTitle(localized(QStringLiteral("ExportCreateSeparatePDFs")));
    m_createSeparatePDFsElement->setValue(preferences.exportCreateSeparatePDFs());
    add(m_createSeparatePDFsElement);
    m_completedTasksElement->setTitle(localized(QStringLiteral("ExportPDFProjectIncludeCompletedTasks")));
    m_completedTasksElement->setValue(preferences.exportIncludeCompletedTasks());
    add(m_completedTasksElement);
    m_subtaskElement->setTitle(localized(QStringLiteral("ExportPDFProjectIncludeSubtasks")));
    m_subtaskElement->setValue(preferences.exportIncludeSubtasks());
    add(m_subtaskElement);

    const ExportSettings settings(m_services.model.localPreferences());
    m_displayElement->setLabel(localized(QStringLiteral("ExportPDFProjectDisplay")));
    for (ExportProjectReportDisplay each :
         {ExportProjectReportDisplay::time, ExportProjectReportDisplay::revenue,
          ExportProjectReportDisplay::timeAndRevenue})
        m_displayElement->addItem(FormItem::withIntValue(localized(labelKey(each)), qint64(each)));
    m_displayElement->setSelectedIntValue(qint64(settings.exportProjectReportDisplay()));
    add(m_displayElement);
    m_groupingElement->setLabel(localized(QStringLiteral("ExportPDFProjectGrouping")));
    for (ExportProjectReportGrouping each :
         {ExportProjectReportGrouping::none, ExportProjectReportGrouping::billable,
          ExportProjectReportGrouping::completed})
        m_groupingElement->addItem(FormItem::withIntValue(localized(labelKey(each)), qint64(each)));
    m_groupingElement->setSelectedIntValue(qint64(settings.exportProjectReportGrouping()));
    add(m_groupingElement);
    m_sortingElement->setLabel(localized(QStringLiteral("ExportPDFProjectSorting")));
    for (ExportProjectReportSorting each :
         {ExportProjectReportSorting::none, ExportProjectReportSorting::time,
          ExportProjectReportSorting::revenue})
        m_sortingElement->addItem(FormItem::withIntValue(localized(labelKey(each)), qint64(each)));
    m_sortingElement->setSelectedIntValue(qint64(settings.exportProjectReportSorting()));
    add(m_sortingElement);
    add(m_layout.separator);
    add(m_layout.pageSize);
    add(m_layout.fontSize);
    add(m_configureHeaderFooterButton);
}

void ExportPDFProjectReportForm::observeElements() {
    QPointer<ExportPDFProjectReportForm> self(this);
    const auto rerender = [self](FormElement&) {
        if (self)
            self->setNeedsRender(true);
    };
    m_dateRangeElement->setValueChanged(rerender);
    m_projectsElement->setValueChanged(rerender);
    const auto store = [self](void (LocalPreferences::*write)(bool)) {
        return [self, write](FormElement& element) {
            if (!self)
                return;
            (self->m_services.model.localPreferences().*
             write)(dynamic_cast<FormElementCheckBox&>(element).value());
            self->setNeedsRender(true);
        };
    };
    m_createSeparatePDFsElement->setValueChanged(store(&LocalPreferences::setExportCreateSeparatePDFs));
    m_completedTasksElement->setValueChanged(store(&LocalPreferences::setExportIncludeCompletedTasks));
    m_subtaskElement->setValueChanged(store(&LocalPreferences::setExportIncludeSubtasks));
    m_displayElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const qint64 value = self->m_displayElement->selectedIntValue().value_or(0);
        ExportSettings(self->m_services.model.localPreferences())
            .setExportProjectReportDisplay(exportProjectReportDisplayFromRawValue(value).value_or(
                ExportProjectReportDisplay::timeAndRevenue));
        self->setNeedsRender(true);
    });
    m_groupingElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const qint64 value = self->m_groupingElement->selectedIntValue().value_or(0);
        ExportSettings(self->m_services.model.localPreferences())
            .setExportProjectReportGrouping(
                exportProjectReportGroupingFromRawValue(value).value_or(ExportProjectReportGrouping::none));
        self->setNeedsRender(true);
    });
    m_sortingElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const qint64 value = self->m_sortingElement->selectedIntValue().value_or(0);
        ExportSettings(self->m_services.model.localPreferences())
            .setExportProjectReportSorting(
                exportProjectReportSortingFromRawValue(value).value_or(ExportProjectReportSorting::none));
        self->setNeedsRender(true);
    });
}

std::optional<ExportPDFRender> ExportPDFProjectReportForm::pdfRender() {
    const std::optional<ExportPDFFontSize> fontSize =
        exportPDFFontSizeFromRawValue(m_layout.fontSize->selectedIntValue().value_or(-1));
    const std::optional<ExportPDFSize> paperSize =
        exportPDFSizeFromRawValue(m_layout.pageSize->selectedIntValue().value_or(-1));
    const std::optional<ExportProjectReportGrouping> grouping =
        exportProjectReportGroupingFromRawValue(m_groupingElement->selectedIntValue().value_or(-1));
    const std::optional<ExportProjectReportSorting> sorting =
        exportProjectReportSortingFromRawValue(m_sortingElement->selectedIntValue().value_or(-1));
    const std::optional<ExportProjectReportDisplay> display =
        exportProjectReportDisplayFromRawValue(m_displayElement->selectedIntValue().value_or(-1));
    if (!fontSize || !paperSize || !grouping || !sorting || !display)
        return std::nullopt;
    const LocalPreferences& preferences = m_services.model.localPreferences();
    auto operation = std::make_shared<PDFProjectReportRenderOperation>(
        m_services.model, m_dateRangeElement->fromValue(), m_dateRangeElement->toValue(), projectIDs(),
        m_completedTasksElement->value(), m_subtaskElement->value(), *display, *grouping, *sorting,
        *paperSize, int(*fontSize), preferences.exportHeader(), preferences.exportFooter());
    return ExportPDFRender{localized(QStringLiteral("ExportPDFProjectReportTitle")),
                           QStringLiteral("pdf/project_report"), !m_createSeparatePDFsElement->value(),
                           PDFRenderJob::make(m_services.model, std::move(operation))};
}

QStringList ExportPDFProjectReportForm::projectIDs() const {
    DataFilter filter;
    filter.projectState = ProjectState::active;
    QList<Project*> projects;
    const QString chosenID = m_projectsElement->selectedValue().value_or(QString());
    if (ObjectContext* context = m_services.model.coreDataCoordinator().viewContext();
        context && !chosenID.isEmpty()) {
        if (Project* project = fetch<Project>(*context, chosenID))
            projects.append(project);
        if (ProjectCategory* category = fetch<ProjectCategory>(*context, chosenID))
            projects.append(category->sortedProjects(filter));
    }
    if (projects.isEmpty())
        projects = m_services.model.projects(filter, false);
    QStringList ids;
    for (const Project* project : projects)
        if (!project->uniqueID().isEmpty())
            ids.append(project->uniqueID());
    return ids;
}
