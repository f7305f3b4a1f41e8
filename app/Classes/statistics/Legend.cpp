#include "app/Classes/statistics/StatisticsGenerator.h"

#include "Plinth/Localization.h"

#include <QtCore/QHash>

#include <algorithm>

namespace StatisticsGenerator {

namespace {

using Element = KeyedElement<BasicChartElement>;

// "category: project", or the project alone.
QString contextLine(const StatsTaskInfo& task) {
    return task.taskCategoryName ? *task.taskCategoryName + QStringLiteral(": ") + task.projectName
                                 : task.projectName;
}

// The parent group's key: the category above projects, the project above tasks.
std::optional<QString> titleKey(int grouping, const StatsTaskInfo* task) {
    if (grouping == 0 || !task || !task->hasProject)
        return std::nullopt;
    if (grouping == 1)
        return task->hasCategory ? std::optional(task->groupKeys[0]) : std::nullopt;
    return task->projectID;
}

Element titleElement(int grouping, const StatsTaskInfo& task) {
    Element keyed;
    BasicChartElement& element = keyed.element;
    element.isTitle = true;
    if (grouping == 1) {
        element.color = QColor(QRgb(task.categoryColor));
        element.label = task.categoryName;
        keyed.sortKey = task.categorySortIndex;
    } else {
        element.color = task.color;
        element.label = task.projectName;
        element.headline = contextLine(task);
        keyed.sortKey = task.projectSortIndex;
    }
    return keyed;
}

Element groupElement(int grouping, const StatsTaskInfo* task) {
    Element keyed;
    BasicChartElement& element = keyed.element;
    switch (grouping) {
    case 0:
        if (task && task->hasCategory) {
            element.color = QColor(QRgb(task->categoryColor));
            keyed.sortKey = task->categorySortIndex;
        } else {
            element.color = QColor(QRgb(0xF58C6E));
        }
        element.label = task && task->taskCategoryName
                            ? *task->taskCategoryName
                            : localized(QStringLiteral("StatisticsNoCategoryHint"));
        return keyed;
    case 2:
    case 3:
        if (task) {
            const bool parent = grouping == 2;
            element.color = parent ? task->groupDisplayColor : task->displayColor;
            element.label = parent ? task->groupDisplayName : task->displayName;
            element.headline = contextLine(*task);
            keyed.sortKey = parent ? task->groupSortIndex : task->sortIndex;
        }
        return keyed;
    default:
        if (task) {
            element.color = task->color;
            element.label = task->projectName;
            element.headline = task->taskCategoryName.value_or(QString());
            keyed.sortKey = task->projectSortIndex;
        }
        return keyed;
    }
}

} // namespace

Legend::Result Legend::compute(const StatsRun& run, bool sortByValue, bool hasTitles) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    const auto values = run.values();
    if (!values)
        return {};
    const int grouping = snapshot.recordGrouping;

    QHash<QString, qsizetype> titles;
    QHash<QString, qsizetype> groups;
    QList<Element> list;
    for (const StatsRecord& record : values->records) {
        if (run.cancelled())
            return {};
        if (record.kind == StatsRecord::Kind::fixedRate && !snapshot.showRevenue)
            continue;
        const StatsTaskInfo* task = record.task.get();
        std::optional<qsizetype> title;
        if (hasTitles) {
            if (const std::optional<QString> key = titleKey(grouping, task)) {
                auto found = titles.constFind(*key);
                if (found == titles.constEnd()) {
                    list.append(titleElement(grouping, *task));
                    found = titles.insert(*key, list.size() - 1);
                }
                title = *found;
            }
        }
        const QString key = snapshot.groupingKey(record, false);
        auto found = groups.constFind(key);
        if (found == groups.constEnd()) {
            list.append(groupElement(grouping, task));
            found = groups.insert(key, list.size() - 1);
        }
        const double value = snapshot.showRevenue ? record.revenue : record.roundedDuration;
        if (title)
            list[*title].element.value += value;
        list[*found].element.value += value;
    }
    if (sortByValue) {
        std::stable_sort(list.begin(), list.end(), [](const Element& a, const Element& b) {
            return a.element.value > b.element.value;
        });
    } else {
        std::stable_sort(list.begin(), list.end(),
                         [](const Element& a, const Element& b) { return a.sortKey < b.sortKey; });
    }
    return {keyedElements(list)};
}

} // namespace StatisticsGenerator
