#include "app/Classes/dashboards/CategoryDashboardModel.h"

#include "app/Classes/dashboards/DashboardComputation.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Plinth/RelativeTime.h"
#include "PlinthWidgets/Color.h"

#include <QtCore/QSet>

namespace {

constexpr double kEpsilon = 1e-16;

class CategoryDashboardComputation final : public DashboardComputation {
public:
    using DashboardComputation::DashboardComputation;

    bool reloadAll(ObjectContext& context) override {
        ProjectCategory* category = fetchCategory(context);
        if (!category)
            return false;
        data() = DashboardData();
        data().progressMonthDirection = request().progressMonthDirection;
        data().title = category->name();
        data().color = Color::fromHexValue(quint32(category->intValue(QStringLiteral("color"))));
        titleReady();
        readRecords(category);
        updateTotals();
        updateDates(category);
        data().totalPercentage = 1.0;
        data().totalFooter.clear();
        data().totalShowPercent = false;
        updateTotalChart(category);
        updateBreakdown(category);
        updateProgressPeriods(category);
        updateBillingStats(category);
        return true;
    }

    bool reloadProgressPeriods(ObjectContext& context, const DashboardData& published) override {
        ProjectCategory* category = fetchCategory(context);
        if (!category)
            return false;
        data() = published;
        data().progressMonthDirection = request().progressMonthDirection;
        readRecords(category);
        updateProgressPeriods(category);
        return true;
    }

private:
    // Every project's tasks, whether each one's project is shown, and their records, read
    // once for the whole-time sums, the chart and every range's total.
    QList<ATask*> m_tasks;
    QList<bool> m_shownTasks;
    QList<RecordPoint> m_points;
    QList<qsizetype> m_groups;
    TaskSums m_sums;

    ProjectCategory* fetchCategory(ObjectContext& context) const {
        if (entityID().isEmpty())
            return nullptr;
        return dynamic_cast<ProjectCategory*>(fetch(context, ProjectCategory::entityName(), entityID()));
    }

    // The open projects, or the archived ones once the category is completed.
    static DataFilter currentProjects(const ProjectCategory* category) {
        DataFilter filter = DataFilter::unfiltered();
        filter.projectState = category->completedDate() ? ProjectState::archive : ProjectState::active;
        return filter;
    }

    // The open projects or the archived ones, whichever the category shows, are the shown ones.
    void readRecords(ProjectCategory* category) {
        const DataFilter& all = DataFilter::unfiltered();
        QSet<const Project*> shown;
        for (Project* project : category->sortedProjects(currentProjects(category)))
            shown.insert(project);
        m_tasks.clear();
        m_shownTasks.clear();
        const QList<Project*> projects = category->sortedProjects(all);
        // The tasks of all the projects with one statement, not one per project.
        if (ObjectContext* context = category->context())
            context->prefetchToMany(QList<ManagedObject*>(projects.cbegin(), projects.cend()),
                                    QStringLiteral("tasks"));
        for (Project* project : projects) {
            const QList<ATask*> projectTasks = project->sortedTasks(all);
            m_tasks.append(projectTasks);
            m_shownTasks.append(QList<bool>(projectTasks.size(), shown.contains(project)));
        }
        m_sums = {};
        m_groups.clear();
        m_points = recordPointsOf(m_tasks, &m_sums, &m_groups);
    }

    // The records' points of the shown projects.
    QList<RecordPoint> shownPoints() const {
        QList<RecordPoint> points;
        points.reserve(m_points.size());
        for (qsizetype i = 0; i < m_points.size(); ++i) {
            if (m_shownTasks[m_groups[i]])
                points.append(m_points[i]);
        }
        return points;
    }

    double taskFigure(ATask* task, Figure figure) const { return wholeFigure(task, figure, m_sums); }

    // The project's value over all time.
    double projectValue(Project* project) const {
        double total = 0;
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered()))
            total += taskFigure(task, Figure::value);
        return total;
    }

    // The value of every project's tasks, or of the shown ones', in the range.
    double categoryRangeValue(const QDateTime& from, const QDateTime& to, bool shownOnly) const {
        return rangeValueOfPoints(m_tasks, shownOnly ? m_shownTasks : QList<bool>(m_tasks.size(), true),
                                  m_points, m_groups, from, to);
    }

    void updateTotals() {
        const QDateTime now = request().now;
        auto total = [&](const QDateTime& from, const QDateTime& to) {
            return formattedValue(categoryRangeValue(from, to, false));
        };
        data().todayTotal = total(Date::startOfDay(now), Date::endOfDay(now));
        data().weekTotal = total(Date::startOfWeek(now), Date::endOfWeek(now));
        data().monthTotal = total(Date::startOfMonth(now), Date::endOfMonth(now));
    }

    void updateDates(ProjectCategory* category) {
        if (const std::optional<QDateTime> due = category->dateValue(QStringLiteral("dueDate")))
            data().dueDate = Date::timeAgoSinceNow(*due);
        if (const std::optional<QDateTime> start = category->dateValue(QStringLiteral("startDate")))
            data().startDate = request().formatter->date(*start);
    }

    void updateTotalChart(ProjectCategory* category) {
        double total = 0;
        for (Project* project : category->sortedProjects(currentProjects(category)))
            total += projectValue(project);
        data().totalPlanned.clear();
        data().totalChartHeadline = localized(showRevenue() ? QStringLiteral("DashboardChartRevenue")
                                                            : QStringLiteral("DashboardChartTime"));
        data().totalSpent = localized(QStringLiteral("DashboardTotalSpent")).arg(formattedValue(total));
        fillTotalChart(shownPoints(), category->dateValue(QStringLiteral("startDate")),
                       category->dateValue(QStringLiteral("dueDate")), category->completedDate().has_value(),
                       category->globalSortIndex());
    }

    void updateBreakdown(ProjectCategory* category) {
        data().breakdownChartTitle =
            localized(showRevenue() ? QStringLiteral("DashboardBreakdownRevenueProject")
                                    : QStringLiteral("DashboardBreakdownTimeProject"));
        for (Project* project : category->sortedProjects(currentProjects(category))) {
            const double value = projectValue(project);
            if (value > 0) {
                data().breakdownChartElements.append(
                    {QUuid::createUuid(), project->name(), value,
                     Color::fromHexValue(quint32(project->intValue(QStringLiteral("color"))))});
            }
        }
    }

    void updateProgressPeriods(ProjectCategory* category) {
        const int state = request().progressMonthState;
        data().progressMonthElements.clear();
        data().nextButtonEnabled = state > 0;
        data().previousButtonEnabled = true;
        const DataFilter current = currentProjects(category);
        double all = kEpsilon;
        for (Project* project : category->sortedProjects(current))
            all += projectValue(project);
        data().progressMonthTitle = localized(QStringLiteral("DashboardLastThree"));
        DateFormatter labels;
        labels.setDateFormat(QStringLiteral("MMM yy"));
        for (int i = state; i < state + 3; ++i) {
            const QDateTime month =
                Date::dateByAddingInterval(request().now, Date::DurationInterval::month, -i);
            const QDateTime from = Date::startOfMonth(month);
            const double value = categoryRangeValue(from, Date::endOfMonth(month), true);
            const double ratio = value / all;
            const QString label = labels.string(from);
            data().progressMonthElements.prepend({label, ratio, data().color, label,
                                                  DashboardView::percentText(ratio), data().color,
                                                  formattedValue(value), request().palette.primary, true});
        }
    }

    void updateBillingStats(ProjectCategory* category) {
        const DataFilter& all = DataFilter::unfiltered();
        double unbilled = 0;
        double billed = 0;
        double paid = 0;
        double unbillable = 0;
        for (Project* project : category->sortedProjects(all)) {
            for (ATask* task : project->sortedTasks(all)) {
                unbilled += taskFigure(task, Figure::unbilled);
                billed += taskFigure(task, Figure::billed);
                paid += taskFigure(task, Figure::paid);
                if (!task->billable())
                    unbillable += taskFigure(task, Figure::value);
            }
        }
        auto element = [](const char* key, double value) {
            return DashboardView::PieElement{QUuid::createUuid(), localized(QLatin1String(key)), value, 0};
        };
        data().billingStats = {element("DashboardUnbilled", unbilled),
                               element("DashboardUnbillable", unbillable), element("DashboardBilled", billed),
                               element("DashboardPaid", paid)};
    }
};

} // namespace

CategoryDashboardModel::CategoryDashboardModel(DataModel& model, const ProjectCategory& category,
                                               bool showRevenue)
    : DashboardModelProtocol(model, category.uniqueID(), showRevenue) {
    reloadAll();
}

std::unique_ptr<DashboardComputation>
CategoryDashboardModel::makeComputation(const QString& entityID, DashboardRequest request) const {
    return std::make_unique<CategoryDashboardComputation>(entityID, std::move(request));
}
