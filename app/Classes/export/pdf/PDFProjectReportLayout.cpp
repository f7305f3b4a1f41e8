#include "app/Classes/export/pdf/PDFProjectReportLayout.h"

#include "app/Classes/export/pdf/PDFProjectReportLayoutPage.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include <algorithm>
#include <map>

QString PDFProjectReportLayout::sectionTitleKey(GroupingBuckets bucket) {
    switch (bucket) {
    case GroupingBuckets::unbillable:
        return QStringLiteral("ExportPDFProjectUnbillableTasksTitle");
    case GroupingBuckets::completed:
        return QStringLiteral("ExportPDFProjectCompletedTasksTitle");
    case GroupingBuckets::none:
    case GroupingBuckets::billable:
    case GroupingBuckets::active:
        break;
    }
    return QStringLiteral("Tasks");
}

PDFProjectReportLayout::PDFProjectReportLayout(DataModel& model, std::optional<QDateTime> fromDate,
                                               std::optional<QDateTime> toDate, QString projectID,
                                               bool includeCompletedTasks, bool includeSubtasks,
                                               ExportProjectReportDisplay display,
                                               ExportProjectReportGrouping grouping,
                                               ExportProjectReportSorting sorting, QString headerRight,
                                               QString footer, ExportEnvironment environment)
    : PDFBasicLayout(QString(), QString(), std::move(headerRight), std::move(footer)), m_model(model),
      m_fromDate(std::move(fromDate)), m_toDate(std::move(toDate)), m_projectID(std::move(projectID)),
      m_includeCompletedTasks(includeCompletedTasks), m_includeSubtasks(includeSubtasks), m_display(display),
      m_grouping(grouping), m_sorting(sorting), m_environment(std::move(environment)) {
    m_documentSubtitle = localized(QStringLiteral("Project"));
    ObjectContext* context = model.backgroundContext();
    if (!context)
        return;
    context->performAndWait([this, context] {
        const Project* project = fetch<Project>(*context, m_projectID);
        if (!project)
            return;
        m_documentTitle = project->name();
        if (const ProjectCategory* category = project->relatedCategory();
            category && !category->name().isEmpty())
            m_documentSubtitle = category->name();
    });
}

PDFProjectReportLayout::~PDFProjectReportLayout() = default;

DataFilter PDFProjectReportLayout::dataFilter() const {
    DataFilter filter;
    filter.hideCompletedTasks = !m_includeCompletedTasks;
    if (m_fromDate && m_toDate)
        filter.dateRange = DateRange{*m_fromDate, *m_toDate};
    return filter;
}

PDFProjectReportLayoutPage& PDFProjectReportLayout::newPage(PDFGenerator& generator,
                                                            const DataFilter& dataFilter) {
    const bool first = pages().empty();
    return static_cast<PDFProjectReportLayoutPage&>(appendPage(std::make_unique<PDFProjectReportLayoutPage>(
        m_projectID, m_display, first, dataFilter, generator, *this)));
}

void PDFProjectReportLayout::buildPages(PDFGenerator& generator) {
    clearPages();
    ObjectContext* context = m_model.backgroundContext();
    if (!context)
        return;
    context->performAndWait([&] {
        Project* project = fetch<Project>(*context, m_projectID);
        if (!project)
            return;
        const DataFilter filter = dataFilter();
        PDFProjectReportLayoutPage* page = &newPage(generator, filter);
        QList<ATask*> tasks;
        for (ATask* task : project->sortedTasks(filter)) {
            const QList<ATask*> subtasks = m_includeSubtasks ? task->sortedSubtasks(filter) : QList<ATask*>();
            if (subtasks.isEmpty())
                tasks.append(task);
            else
                tasks += subtasks;
        }
        std::map<GroupingBuckets, QList<ATask*>> buckets;
        for (ATask* task : std::as_const(tasks)) {
            GroupingBuckets bucket = GroupingBuckets::none;
            if (m_grouping == ExportProjectReportGrouping::billable)
                bucket = task->billable() ? GroupingBuckets::billable : GroupingBuckets::unbillable;
            else if (m_grouping == ExportProjectReportGrouping::completed)
                bucket = task->completedDate() ? GroupingBuckets::completed : GroupingBuckets::active;
            buckets[bucket].append(task);
        }
        for (auto& [bucket, bucketTasks] : buckets) {
            switch (m_sorting) {
            case ExportProjectReportSorting::none:
                std::stable_sort(bucketTasks.begin(), bucketTasks.end(), [](ATask* a, ATask* b) {
                    return a->globalSortIndex() < b->globalSortIndex();
                });
                break;
            case ExportProjectReportSorting::time: {
                // Each task's figure once, not at every comparison.
                QHash<ATask*, double> time;
                for (ATask* task : std::as_const(bucketTasks))
                    time.insert(task, task->roundedTimeSpent(filter));
                std::stable_sort(bucketTasks.begin(), bucketTasks.end(),
                                 [&time](ATask* a, ATask* b) { return time.value(b) < time.value(a); });
                break;
            }
            case ExportProjectReportSorting::revenue: {
                QHash<ATask*, double> revenue;
                for (ATask* task : std::as_const(bucketTasks))
                    revenue.insert(task, task->revenue(filter));
                std::stable_sort(bucketTasks.begin(), bucketTasks.end(), [&revenue](ATask* a, ATask* b) {
                    return revenue.value(b) < revenue.value(a);
                });
                break;
            }
            }
        }
        for (const auto& [bucket, bucketTasks] : buckets) {
            if (isCancelled())
                continue;
            const QString title = localized(sectionTitleKey(bucket));
            for (ATask* task : bucketTasks) {
                page->add(task, title);
                page->render();
                if (page->hasOverFlow()) {
                    page->remove(task, title);
                    page = &newPage(generator, filter);
                    page->add(task, title);
                }
            }
        }
    });
}
