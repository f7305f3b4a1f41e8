#include "app/Classes/dashboards/ProjectDashboardModel.h"

#include "app/Classes/dashboards/DashboardComputation.h"
#include "app/Classes/dashboards/DashboardFormatter.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Plinth/RelativeTime.h"
#include "PlinthWidgets/Color.h"

#include <cmath>

namespace {

constexpr double kEpsilon = 1e-16;

// The label of a recurring budget's period ("week" in "10:00 / week").
QString budgetLabel(RecurringPeriod::Kind kind) {
    switch (kind) {
    case RecurringPeriod::Kind::daily:
        return localized(QStringLiteral("DataRecurringBudgetDay"));
    case RecurringPeriod::Kind::weekly:
        return localized(QStringLiteral("DataRecurringBudgetWeek"));
    case RecurringPeriod::Kind::monthly:
        return localized(QStringLiteral("DataRecurringBudgetMonth"));
    case RecurringPeriod::Kind::yearly:
        return localized(QStringLiteral("DataRecurringBudgetYear"));
    case RecurringPeriod::Kind::none:
        break;
    }
    return {};
}

// The days a recurring budget is spread over, for the planned line's daily rate.
double budgetDays(RecurringPeriod::Kind kind) {
    switch (kind) {
    case RecurringPeriod::Kind::weekly:
        return 7;
    case RecurringPeriod::Kind::monthly:
        return 30;
    case RecurringPeriod::Kind::yearly:
        return 365;
    case RecurringPeriod::Kind::daily:
    case RecurringPeriod::Kind::none:
        break;
    }
    return 1;
}

double groupDays(DateGroupingMode mode) {
    switch (mode) {
    case DateGroupingMode::day:
        return 1;
    case DateGroupingMode::week:
        return 7;
    case DateGroupingMode::month:
        return 30;
    }
    return 1;
}

// A literal text inside a date format: quoted, its own quotes doubled.
QString quotedFormatLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

class ProjectDashboardComputation final : public DashboardComputation {
public:
    using DashboardComputation::DashboardComputation;

    bool reloadAll(ObjectContext& context) override {
        Project* project = fetchProject(context);
        if (!project)
            return false;
        data() = DashboardData();
        data().progressMonthDirection = request().progressMonthDirection;
        data().title = project->name();
        data().color = Color::fromHexValue(quint32(project->intValue(QStringLiteral("color"))));
        titleReady();
        updateTotals(project);
        updateDates(project);
        updateTotalProgress(project);
        updateBudget(project);
        updateTotalChart(project);
        updatePlannedLine(project);
        updateBreakdown(project);
        updateProgressPeriods(project);
        updateBillingStats(project);
        return true;
    }

    bool reloadProgressPeriods(ObjectContext& context, const DashboardData& published) override {
        Project* project = fetchProject(context);
        if (!project)
            return false;
        data() = published;
        data().progressMonthDirection = request().progressMonthDirection;
        updateProgressPeriods(project);
        return true;
    }

private:
    Project* fetchProject(ObjectContext& context) const {
        if (entityID().isEmpty())
            return nullptr;
        return dynamic_cast<Project*>(fetch(context, Project::entityName(), entityID()));
    }

    std::optional<RecurringPeriod> recurrence(const Project* project) const {
        const std::optional<RecurringPeriod> period = decodeRecurringPeriod(project->recurringPeriod());
        if (!period || period->kind == RecurringPeriod::Kind::none)
            return std::nullopt;
        return period;
    }

    double spent(Project* project, const DataFilter& filter) const {
        double total = 0;
        for (ATask* task : project->sortedTasks(filter))
            total += taskValue(task, filter);
        return total;
    }

    double plan(Project* project, const DataFilter& filter) const {
        const double own = showRevenue() ? project->plannedBudget() : project->plannedDuration();
        if (own > 0)
            return own;
        double total = 0;
        for (ATask* task : project->sortedTasks(filter)) {
            total = showRevenue() ? Project::addTaskPlannedBudget(total, task, filter)
                                  : Project::addTaskPlannedDuration(total, task, filter);
        }
        return total;
    }

    double remainder(Project* project, const DataFilter& filter) const {
        return showRevenue() ? project->plannedBudgetProgress(filter)
                             : project->plannedDurationProgress(filter);
    }

    void updateTotals(Project* project) {
        const QDateTime now = request().now;
        auto total = [&](const QDateTime& from, const QDateTime& to) {
            return formattedValue(
                rangeValue(project->sortedTasks(rangeFilter(DataFilter::unfiltered(), from, to)), from, to));
        };
        data().todayTotal = total(Date::startOfDay(now), Date::endOfDay(now));
        data().weekTotal = total(Date::startOfWeek(now), Date::endOfWeek(now));
        data().monthTotal = total(Date::startOfMonth(now), Date::endOfMonth(now));
    }

    void updateDates(Project* project) {
        if (const std::optional<QDateTime> due = project->dateValue(QStringLiteral("dueDate")))
            data().dueDate = Date::timeAgoSinceNow(*due);
        if (const std::optional<QDateTime> start = project->dateValue(QStringLiteral("startDate")))
            data().startDate = request().formatter->date(*start);
    }

    void updateTotalProgress(Project* project) {
        data().totalPercentage = 1.0;
        DataFilter filter = DataFilter::unfiltered();
        const std::optional<RecurringPeriod> period = recurrence(project);
        std::optional<DateRange> current;
        if (period) {
            current = recurrenceInterval(request().now, 0, *period);
            filter.dateRange = current;
        }
        const double planned = plan(project, filter);
        const double used = spent(project, filter);
        const double left = remainder(project, filter);
        const double ratio = used / (used + left + kEpsilon);
        data().totalHeader = localized(showRevenue() ? QStringLiteral("DashboardTotalRevenue")
                                                     : QStringLiteral("DashboardTotalTime"));
        if (planned <= 0) {
            data().totalFooter.clear();
            data().totalShowPercent = false;
        } else {
            data().totalPercentage = ratio;
            data().totalShowPercent = true;
            data().totalFooter =
                localized(ratio <= 1.0 ? QStringLiteral("DashboardTotalLeft")
                                       : QStringLiteral("DashboardTotalExceeded"))
                    .arg(formattedValue(used), formattedValue(planned), formattedValue(std::abs(left)));
        }
        if (current) {
            data().totalHeader += QLatin1Char(' ') + request().formatter->date(current->from) +
                                  QStringLiteral(" - ") + request().formatter->date(current->to);
        }
    }

    // The time view's plan is time: the money planned, and what is left of it, get a line of
    // their own, over the same period as the total progress.
    void updateBudget(Project* project) {
        if (showRevenue())
            return;
        DataFilter filter = DataFilter::unfiltered();
        if (const std::optional<RecurringPeriod> period = recurrence(project))
            filter.dateRange = recurrenceInterval(request().now, 0, *period);
        double budget = project->plannedBudget();
        if (!(budget > 0)) {
            for (ATask* task : project->sortedTasks(filter))
                budget = Project::addTaskPlannedBudget(budget, task, filter);
        }
        if (!(budget > 0))
            return;
        const double left = project->plannedBudgetProgress(filter);
        const DashboardFormatter& formatter = *request().formatter;
        data().budget = localized(left < 0 ? QStringLiteral("DashboardBudgetExceeded")
                                           : QStringLiteral("DashboardBudgetLeft"))
                            .arg(formatter.money(budget), formatter.money(std::abs(left)));
    }

    void updateTotalChart(Project* project) {
        const DataFilter& all = DataFilter::unfiltered();
        const double planned = plan(project, all);
        const double used = spent(project, all);
        if (planned > 0) {
            data().totalPlanned =
                localized(QStringLiteral("DashboardTotalPlanned")).arg(formattedValue(planned));
            if (const std::optional<RecurringPeriod> period = recurrence(project))
                data().totalPlanned += QStringLiteral(" / ") + budgetLabel(period->kind);
        }
        data().totalChartHeadline = localized(showRevenue() ? QStringLiteral("DashboardChartRevenue")
                                                            : QStringLiteral("DashboardChartTime"));
        data().totalSpent = localized(QStringLiteral("DashboardTotalSpent")).arg(formattedValue(used));
        fillTotalChart(recordPointsOf(project->sortedTasks(all)),
                       project->dateValue(QStringLiteral("startDate")),
                       project->dateValue(QStringLiteral("dueDate")), project->completedDate().has_value(),
                       project->globalSortIndex());
    }

    void updatePlannedLine(Project* project) {
        const double planned = plan(project, DataFilter::unfiltered());
        if (planned <= 0)
            return;
        DashboardData::ChartModel& chart = data().totalChart;
        const QDateTime lineStart = project->dateValue(QStringLiteral("startDate")).value_or(chart.start);
        const QDateTime lineEnd = project->dateValue(QStringLiteral("dueDate")).value_or(chart.end);
        qint64 days = Date::numberOfDaysBetweenNotIncludingTime(lineStart, lineEnd);
        // A line that starts and ends on one day still has a slope to draw, not a division by 0.
        if (days == 0)
            days = 1;
        const std::optional<RecurringPeriod> period = recurrence(project);
        const double rate = period ? planned / budgetDays(period->kind) : planned / double(days);
        data().totalPlannedColor = Color::alphaColor(request().palette.title, 0.5);
        ChartElement first;
        first.color = data().totalPlannedColor;
        first.sortIndex = int(project->globalSortIndex() - 1);
        ChartElement last = first;
        first.date = lineStart;
        first.value = rate * groupDays(chart.groupingMode);
        last.date = lineEnd;
        last.value = rate * double(days);
        chart.elements.append(first);
        chart.elements.append(last);
    }

    void updateBreakdown(Project* project) {
        data().breakdownChartTitle = localized(showRevenue() ? QStringLiteral("DashboardBreakdownRevenue")
                                                             : QStringLiteral("DashboardBreakdownTime"));
        const DataFilter& all = DataFilter::unfiltered();
        for (ATask* task : project->sortedTasks(all)) {
            const double value = taskValue(task, all);
            if (value > 0)
                data().breakdownChartElements.append(
                    {QUuid::createUuid(), task->name(), value, std::nullopt});
        }
    }

    void updateProgressPeriods(Project* project) {
        const int state = request().progressMonthState;
        data().progressMonthElements.clear();
        data().nextButtonEnabled = state > 0;
        data().previousButtonEnabled = true;
        const DataFilter& all = DataFilter::unfiltered();
        const double planned = plan(project, all);
        const double everything = spent(project, all);
        const std::optional<RecurringPeriod> period = recurrence(project);
        data().progressMonthTitle = period ? localized(QStringLiteral("DashboardRecurringLastThree"))
                                                 .arg(formattedValue(planned), budgetLabel(period->kind))
                                           : localized(QStringLiteral("DashboardLastThree"));
        DateFormatter labels;
        switch (period ? period->kind : RecurringPeriod::Kind::none) {
        case RecurringPeriod::Kind::weekly:
            labels.setDateFormat(quotedFormatLiteral(localized(QStringLiteral("CalendarWeekShort"))) +
                                 QStringLiteral(" w"));
            break;
        case RecurringPeriod::Kind::yearly:
            labels.setDateFormat(QStringLiteral("yyyy"));
            break;
        case RecurringPeriod::Kind::daily:
            labels.setLocalizedDateFormatFromTemplate(QStringLiteral("dE"));
            break;
        case RecurringPeriod::Kind::monthly:
        case RecurringPeriod::Kind::none:
            labels.setDateFormat(QStringLiteral("MMM yy"));
            break;
        }
        const std::optional<QDateTime> startDate = project->dateValue(QStringLiteral("startDate"));
        const std::optional<QDateTime> dueDate = project->dateValue(QStringLiteral("dueDate"));
        const QDateTime now = request().now;
        for (int i = state; i < state + 3; ++i) {
            std::optional<DateRange> range;
            if (period)
                range = recurrenceInterval(now, -i, *period);
            if (!range) {
                const QDateTime month = Date::dateByAddingInterval(now, Date::DurationInterval::month, -i);
                range = DateRange{Date::startOfMonth(month), Date::endOfMonth(month)};
            }
            const double value = rangeValue(project->sortedTasks(rangeFilter(all, range->from, range->to)),
                                            range->from, range->to);
            double ratio = value / (everything + kEpsilon);
            QString rightText = formattedValue(value);
            QColor rightColor = request().palette.primary;
            if (period && planned > 0) {
                const double difference = value - planned;
                rightText = difference > 0 ? QLatin1Char('+') + formattedValue(difference)
                                           : formattedValue(difference);
                ratio = value / (planned + kEpsilon);
                rightColor = ratio < 1    ? request().palette.stateNeutral
                             : ratio == 1 ? request().palette.stateAllFine
                                          : request().palette.stateWarning;
            }
            bool enabled = true;
            if (startDate && dueDate) {
                enabled = (value == 0 && range->to < *startDate) ? false : !(range->from > *dueDate);
            }
            const QString label = labels.string(range->from);
            data().progressMonthElements.prepend({label, ratio, data().color, label,
                                                  DashboardView::percentText(ratio), data().color, rightText,
                                                  rightColor, enabled});
        }
    }

    void updateBillingStats(Project* project) {
        const DataFilter& all = DataFilter::unfiltered();
        double unbilled = 0;
        double billed = 0;
        double paid = 0;
        for (ATask* task : project->sortedTasks(all)) {
            unbilled += showRevenue() ? task->unbilledRevenue(all) : task->unbilledTime(all);
            billed += showRevenue() ? task->billedRevenue(all) : task->billedTime(all);
            paid += showRevenue() ? task->paidRevenue(all) : task->paidTime(all);
        }
        const double unbillable =
            showRevenue() ? project->nonBillableRevenue(all) : project->nonBillableTime(all);
        auto element = [](const char* key, double value) {
            return DashboardView::PieElement{QUuid::createUuid(), localized(QLatin1String(key)), value, 0};
        };
        data().billingStats = {element("DashboardUnbilled", unbilled),
                               element("DashboardUnbillable", unbillable), element("DashboardBilled", billed),
                               element("DashboardPaid", paid)};
    }
};

} // namespace

ProjectDashboardModel::ProjectDashboardModel(DataModel& model, const Project& project, bool showRevenue)
    : DashboardModelProtocol(model, project.uniqueID(), showRevenue) {
    reloadAll();
}

std::unique_ptr<DashboardComputation> ProjectDashboardModel::makeComputation(const QString& entityID,
                                                                             DashboardRequest request) const {
    return std::make_unique<ProjectDashboardComputation>(entityID, std::move(request));
}
