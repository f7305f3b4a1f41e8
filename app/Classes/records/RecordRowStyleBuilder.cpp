#include "app/Classes/records/RecordRowStyleBuilder.h"

#include "app/Classes/controls/RecordDisplayTexts.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/rows/RecordGroup.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <cmath>

namespace {

using Type = RecordCellConfiguration::CellType;
using Kind = RecordColumnStyle::Kind;

const QString kTitleColor = QStringLiteral("titleColor");
const QString kCellTitleColor = QStringLiteral("cellTitleColor");
const QString kCellSubtitleColor = QStringLiteral("cellSubtitleColor");
const QString kSelectionColor = QStringLiteral("taskSelectionColor");
const QString kTeamIcon = QStringLiteral("CellTeamIconTemplate");
const QString kLocalUser = QStringLiteral("ID_LOCAL_USER");
constexpr qint64 kTeamSource = 1;
// Group headers start their columns this much lower.
constexpr double kGroupTopInsets = 14;
// A difference of working time below a minute shows no overtime button.
constexpr double kOvertimeThreshold = 60;

enum Grouping { byDay = 0, byProject = 1, byTask = 2 };

RowColor named(const QString& name, double alpha = 1) {
    return RowColor::named(name, alpha);
}

RowColor fixed(const QColor& color) {
    return RowColor::fixed(color.rgb(), color.alphaF());
}

RowColor fromRGB(const RGBColor& color) {
    return RowColor::fixed(color.hexColor(), color.alpha);
}

// A named text colour, or the readable one on the project's colour while the record runs.
RowColor recordColor(const ATaskRecord& record, const QString& name) {
    const ATask* task = record.relatedTask();
    if (record.timeEnd() || !task || !task->project())
        return named(name);
    return fixed(RecordDisplayTexts::textColor(record, name));
}

bool hasColumn(const QList<RecordCellConfiguration>& configurations, qint64 tag) {
    return std::any_of(
        configurations.begin(), configurations.end(),
        [tag](const RecordCellConfiguration& configuration) { return configuration.tag == tag; });
}

RecordColumnStyle textColumn(qint64 tag, const QString& text, const RowColor& color) {
    RecordColumnStyle column;
    column.tag = tag;
    column.text = text;
    column.color = color;
    return column;
}

QString dateString(const std::shared_ptr<DateFormatter> WorldFormatter::*which, const QDateTime& date) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? ((*formatter).*which)->string(date) : QString();
}

QString durationString(double seconds) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(seconds, true) : QString();
}

bool earnsRevenue(const ATaskRecord& record) {
    return dynamic_cast<const TimedTaskRecord*>(&record) || dynamic_cast<const MileageTaskRecord*>(&record) ||
           dynamic_cast<const FixedRateTaskRecord*>(&record);
}

RecordCellConfiguration column(Type type, double width, double ratio, Qt::Alignment alignment, qint64 tag) {
    return {type, width, width, ratio, alignment, tag};
}

} // namespace

RecordRowStyleBuilder::RecordRowStyleBuilder(const LocalPreferences& preferences,
                                             const TeamSession& teamSession)
    : m_preferences(preferences), m_teamSession(teamSession) {}

bool RecordRowStyleBuilder::isAdmin() const {
    const std::optional<TeamMember>& member = m_teamSession.member();
    return member && member->role() == TeamMember::Role::admin;
}

RecordColumnLists RecordRowStyleBuilder::columnLists(qint64 columns, bool isAdmin) {
    RecordColumnLists lists;
    const auto has = [columns](qint64 bit) { return (columns & bit) != 0; };
    lists.group.append(column(Type::doubleBig, 0, 0.7, Qt::AlignLeft, mainColumn));
    lists.record.append(column(Type::double_, 0, 0.7, Qt::AlignLeft, mainColumn));
    if (has(memberColumn) && isAdmin)
        lists.record.append(column(Type::singleBig, 0, 0.4, Qt::AlignLeft, memberColumn));
    if (has(stateColumn))
        lists.record.append(column(Type::state, 26, 0, Qt::AlignLeft, stateColumn));
    if (has(noteColumn))
        lists.record.append(column(Type::multiline, 0, 1.0, Qt::AlignLeft, noteColumn));
    if (has(timeColumn)) {
        lists.group.append(column(Type::multiline, 70, 0, Qt::AlignRight, timeColumn));
        lists.record.append(column(Type::multiline, 70, 0, Qt::AlignRight, timeColumn));
    }
    if (has(revenueColumn)) {
        lists.group.append(column(Type::singleBig, 120, 0, Qt::AlignRight, revenueColumn));
        lists.record.append(column(Type::singleBig, 120, 0, Qt::AlignRight, revenueColumn));
    }
    if (has(durationColumn)) {
        lists.group.append(column(Type::textButton, 100, 0, Qt::AlignRight, durationColumn));
        lists.record.append(column(Type::singleBig, 100, 0, Qt::AlignRight, durationColumn));
    }
    lists.nonWorking = {column(Type::image, 28, 1.0, Qt::AlignLeft, stateColumn),
                        column(Type::double_, 0, 1.0, Qt::AlignLeft, mainColumn),
                        column(Type::double_, 200, 1.0, Qt::AlignRight, durationColumn)};
    return lists;
}

RecordColumnLists RecordRowStyleBuilder::columnLists() const {
    return columnLists(m_preferences.recordsColumns(), isAdmin());
}

std::optional<TeamMember> RecordRowStyleBuilder::teamMember(const ATaskRecord& record,
                                                            const QList<TeamMember>& members) {
    const QString userID = record.userID();
    if (userID.isEmpty())
        return std::nullopt;
    for (const TeamMember& member : members) {
        if ((member.isMe() ? kLocalUser : member.id()) == userID)
            return member;
    }
    return std::nullopt;
}

std::optional<RecordRowStyle>
RecordRowStyleBuilder::recordStyle(const ATaskRecord& record,
                                   const QList<RecordCellConfiguration>& configurations,
                                   const QList<TeamMember>& members) const {
    ATask* task = record.relatedTask();
    const std::shared_ptr<RecordGroup> group = record.recordGroup();
    if (!record.timeStart() || !task || !group)
        return std::nullopt;
    const bool showRevenue = m_preferences.showRevenue();
    const bool running = !record.timeEnd();
    const double figure = showRevenue ? record.revenue() : record.roundedDuration();
    const double groupFigure = showRevenue ? group->revenue() : group->duration();

    RecordRowStyle style;
    style.configurations = configurations;
    style.highlightColor = named(kSelectionColor);
    style.cellColor =
        running ? fromRGB(task->color()) : named(QStringLiteral("recordCellBackgroundColor_macOS"));
    style.progressColor = fromRGB(task->color());
    style.emptyProgressColor = named(QStringLiteral("buttonColor"));
    const double share = std::clamp(figure / (groupFigure + 1e-16), 0.0, 1.0);
    style.progress = std::isnan(share) || !(share > 0) ? 0 : share;
    style.showProgress = !running;
    style.isRunning = running;
    const Project* project = task->project();
    if (project && project->completedDate())
        style.archivedColor = named(kTitleColor, 0.05);

    const RowColor titleColor = recordColor(record, kCellTitleColor);
    if (hasColumn(configurations, mainColumn)) {
        RecordColumnStyle main = textColumn(mainColumn, task->displayName(), titleColor);
        if (!task->billable())
            main.icon = QStringLiteral("CellNonBillableIconTemplate");
        const QDateTime start = *record.timeStart();
        switch (m_preferences.recordsGrouping()) {
        case byProject:
            main.sublabel = dateString(&WorldFormatter::date, start);
            break;
        case byTask:
            main.text = dateString(&WorldFormatter::date, start);
            main.sublabel = dateString(&WorldFormatter::day, start);
            break;
        default: {
            const std::optional<QString> category = task->categoryName();
            main.sublabel =
                category ? *category + QStringLiteral(": ") + task->projectName() : task->projectName();
        }
        }
        main.sublabelColor = recordColor(record, kCellSubtitleColor);
        if (task->source() == kTeamSource)
            main.sublabelIcon = kTeamIcon;
        style.columns.append(main);
    }
    if (hasColumn(configurations, memberColumn)) {
        const std::optional<TeamMember> member = record.intValue(QStringLiteral("source")) == kTeamSource
                                                     ? teamMember(record, members)
                                                     : std::nullopt;
        style.columns.append(
            textColumn(memberColumn, member ? member->name() : QStringLiteral("-"), titleColor));
    }
    if (hasColumn(configurations, noteColumn))
        style.columns.append(textColumn(noteColumn, record.stringValue(QStringLiteral("note")), titleColor));
    if (hasColumn(configurations, stateColumn)) {
        const RecordDisplayTexts::BillingDot dot = RecordDisplayTexts::billingDot(record);
        RecordColumnStyle state;
        state.kind = Kind::state;
        state.tag = stateColumn;
        state.color = fixed(dot.color);
        state.filled = dot.filled;
        style.columns.append(state);
    }
    if (hasColumn(configurations, timeColumn))
        style.columns.append(textColumn(timeColumn, RecordDisplayTexts::timeText(record), titleColor));
    const auto revenueText = [&record] {
        return earnsRevenue(record) ? RecordDisplayTexts::revenueText(record) : QString();
    };
    if (hasColumn(configurations, durationColumn)) {
        style.columns.append(
            textColumn(durationColumn, showRevenue ? revenueText() : RecordDisplayTexts::durationText(record),
                       titleColor));
    }
    if (hasColumn(configurations, revenueColumn))
        style.columns.append(textColumn(revenueColumn, revenueText(), titleColor));
    return style;
}

RecordRowStyle RecordRowStyleBuilder::nonWorkingStyle(const NonWorkingDayCellData& day,
                                                      const QList<RecordCellConfiguration>& configurations,
                                                      const QList<TeamMember>& members,
                                                      const QList<TeamMember>& selectedMembers) const {
    NonWorkingRecord& record = *day.record;
    RecordRowStyle style;
    style.configurations = configurations;
    style.highlightColor = named(kSelectionColor);
    style.cellColor = named(QStringLiteral("recordCellBackgroundColor_macOS"));

    QString dayText = record.durationText(day.date, selectedMembers);
    if (m_preferences.recordsGrouping() != byDay)
        dayText = dateString(&WorldFormatter::date, day.date) + QStringLiteral(", ") + dayText;
    using Subtype = NonWorkingRecord::Subtype;
    const Subtype subtype = NonWorkingRecord::subtypeFromRawValue(record.intValue(QStringLiteral("subtype")))
                                .value_or(Subtype::vacation);

    if (hasColumn(configurations, stateColumn)) {
        static const QStringList images = {QStringLiteral("NonWorkingVacation"),
                                           QStringLiteral("NonWorkingSick"),
                                           QStringLiteral("NonWorkingOther"),
                                           QStringLiteral("NonWorkingPublicHoliday"),
                                           QStringLiteral("NonWorkingOvertimeCompensation"),
                                           QStringLiteral("NonWorkingSpecialLeave")};
        RecordColumnStyle image;
        image.kind = Kind::image;
        image.tag = stateColumn;
        image.image = images[int(subtype)];
        image.color = named(kCellTitleColor);
        style.columns.append(image);
    }
    if (hasColumn(configurations, mainColumn)) {
        RecordColumnStyle main =
            textColumn(mainColumn, NonWorkingRecord::title(subtype), named(kCellTitleColor));
        if (record.intValue(QStringLiteral("source")) == kTeamSource)
            main.icon = kTeamIcon;
        main.sublabel = record.optionalValue<QString>(QStringLiteral("note"));
        main.sublabelColor = named(kCellSubtitleColor);
        style.columns.append(main);
    }
    if (hasColumn(configurations, durationColumn)) {
        RecordColumnStyle member = textColumn(durationColumn, dayText, named(kCellTitleColor));
        member.sublabel = QString();
        member.sublabelColor = named(kCellSubtitleColor);
        if (isAdmin()) {
            QString name = QStringLiteral("-");
            if (record.intValue(QStringLiteral("source")) == kTeamSource) {
                const std::optional<TeamMember> found = teamMember(record, members);
                name = found ? found->name() : localized(QStringLiteral("NonWorkingRecordMemberAll"));
            }
            member.text = name;
            member.sublabel = dayText;
        }
        style.columns.append(member);
    }
    return style;
}

RecordRowStyle RecordRowStyleBuilder::groupStyle(const RecordGroup& group,
                                                 const QList<RecordCellConfiguration>& configurations) const {
    const bool showRevenue = m_preferences.showRevenue();
    const bool showsGaps = m_preferences.recordsShowsGaps();
    RecordRowStyle style;
    style.configurations = configurations;
    style.highlightColor = RowColor::fixed(0, 0);
    style.cellColor = named(QStringLiteral("backgroundColor_macOS"));
    style.additionalTopInsets = kGroupTopInsets;

    if (hasColumn(configurations, mainColumn)) {
        RecordColumnStyle main = textColumn(mainColumn, group.title, named(kTitleColor));
        main.sublabel = group.subtitle;
        main.sublabelColor = named(kCellTitleColor);
        style.columns.append(main);
    }
    if (hasColumn(configurations, timeColumn)) {
        // A project's or task's records span days: their times alone would read as an end
        // before its start, so such a header shows the days of its first start and last end.
        const auto which = Date::isSameDayDate(group.timeStart, group.timeEnd) ? &WorldFormatter::time
                                                                               : &WorldFormatter::date;
        // A day without records has neither; one with a running record ends now, as the
        // record's own row says.
        const QString end =
            group.isRunning() ? localized(QStringLiteral("NowRecordDate")) : dateString(which, group.timeEnd);
        const QString times =
            !group.holdsRecords() ? QString() : dateString(which, group.timeStart) + QLatin1Char('\n') + end;
        style.columns.append(textColumn(timeColumn, times, named(kTitleColor)));
    }
    const double duration = group.duration();
    const QString revenueText = formatCurrency(group.revenue());
    if (hasColumn(configurations, durationColumn)) {
        RecordColumnStyle total = textColumn(
            durationColumn, showRevenue ? revenueText : durationString(duration), named(kTitleColor));
        total.kind = Kind::textButton;
        if (!showRevenue) {
            const double difference = duration - group.expectedTime;
            total.difference = difference;
            if (std::abs(difference) >= kOvertimeThreshold && showsGaps) {
                total.buttonTitle = difference > 0 ? QStringLiteral("+") + durationString(difference)
                                                   : durationString(difference);
                total.buttonColor = named(difference > 0 ? QStringLiteral("textStateWarning")
                                                         : QStringLiteral("textStateNeutral"));
            }
        }
        style.columns.append(total);
    }
    if (hasColumn(configurations, revenueColumn))
        style.columns.append(textColumn(revenueColumn, revenueText, named(kTitleColor)));
    return style;
}
