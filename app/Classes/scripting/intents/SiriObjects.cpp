#include "app/Classes/scripting/intents/SiriObjects.h"

#include "app/Classes/controls/RecordDisplayTexts.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/scripting/intents/SiriValues.h"
#include "Plinth/Localization.h"

namespace {

QString withCheckMark(const QString& name, bool completed) {
    return completed ? SiriObjects::checkMark() + name : name;
}

void insertIfValid(QVariantMap& map, const QString& key, const QVariant& value) {
    if (value.isValid() && !value.isNull())
        map.insert(key, value);
}

QString memberIdentifier(const TeamMember& member) {
    return member.isMe() ? ATaskRecord::localUserID() : member.id();
}

} // namespace

SiriObjects::SiriObjects(const QString& currencyCode, QList<TeamMember> members)
    : m_currencyCode(currencyCode.isEmpty() ? QStringLiteral("EUR") : currencyCode),
      m_members(std::move(members)) {}

QString SiriObjects::date(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid())
        return {};
    return date->toOffsetFromUtc(date->offsetFromUtc()).toString(Qt::ISODate);
}

QVariantMap SiriObjects::currencyAmount(std::optional<double> amount) const {
    return {{QStringLiteral("amount"), amount.value_or(0.0)},
            {QStringLiteral("currencyCode"), m_currencyCode}};
}

QVariantMap SiriObjects::category(const ProjectCategory& category) const {
    QVariantMap map{{QStringLiteral("identifier"), category.uniqueID()},
                    {QStringLiteral("displayString"), withCheckMark(category.name(), category.isCompleted())},
                    {QStringLiteral("id"), category.uniqueID()},
                    {QStringLiteral("name"), category.name()},
                    {QStringLiteral("archived"), category.isCompleted()}};
    return map;
}

QVariantMap SiriObjects::project(const Project& project) const {
    QVariantMap map{{QStringLiteral("identifier"), project.uniqueID()},
                    {QStringLiteral("displayString"), withCheckMark(project.name(), project.isCompleted())},
                    {QStringLiteral("id"), project.uniqueID()}};
    if (const ProjectCategory* category = project.relatedCategory())
        map.insert(QStringLiteral("categoryID"), category->uniqueID());
    map.insert(QStringLiteral("archived"), project.isCompleted());
    if (const auto due = project.dateValue(QStringLiteral("dueDate")))
        map.insert(QStringLiteral("dueDate"), date(due));
    map.insert(QStringLiteral("name"), project.name());
    map.insert(QStringLiteral("plannedBudget"),
               currencyAmount(project.optionalValue<double>(QStringLiteral("plannedBudget"))));
    insertIfValid(map, QStringLiteral("plannedDuration"), project.value(QStringLiteral("plannedDuration")));
    insertIfValid(map, QStringLiteral("note"), project.value(QStringLiteral("note")));
    return map;
}

QVariantMap SiriObjects::task(const ATask& task) const {
    QVariantMap map{{QStringLiteral("identifier"), task.uniqueID()},
                    {QStringLiteral("displayString"), withCheckMark(task.displayName(), task.isCompleted())},
                    {QStringLiteral("id"), task.uniqueID()}};
    if (const ATask* parent = task.relatedTask())
        map.insert(QStringLiteral("taskID"), parent->uniqueID());
    if (const Project* project = task.project()) {
        map.insert(QStringLiteral("projectID"), project->uniqueID());
        if (const ProjectCategory* category = project->relatedCategory())
            map.insert(QStringLiteral("categoryID"), category->uniqueID());
    }
    map.insert(QStringLiteral("name"), task.name());
    map.insert(QStringLiteral("completed"), task.isCompleted());
    if (const auto due = task.dateValue(QStringLiteral("dueDate")))
        map.insert(QStringLiteral("dueDate"), date(due));
    insertIfValid(map, QStringLiteral("billable"), task.value(QStringLiteral("billable")));
    insertIfValid(map, QStringLiteral("note"), task.value(QStringLiteral("note")));
    if (dynamic_cast<const TimedTask*>(&task)) {
        insertIfValid(map, QStringLiteral("plannedDuration"), task.value(QStringLiteral("plannedDuration")));
        map.insert(QStringLiteral("plannedBudget"),
                   currencyAmount(task.optionalValue<double>(QStringLiteral("plannedBudget"))));
        map.insert(QStringLiteral("hourlyRate"),
                   currencyAmount(task.optionalValue<double>(QStringLiteral("hourlyRate"))));
        insertIfValid(map, QStringLiteral("roundingMinutes"), task.value(QStringLiteral("roundingMinutes")));
        if (const auto method =
                siriRoundingMethod(task.optionalValue<qint64>(QStringLiteral("roundingMethod"))))
            map.insert(QStringLiteral("roundingMethod"), int(*method));
    }
    const auto* fixedRate = dynamic_cast<const FixedRateTask*>(&task);
    map.insert(QStringLiteral("price"),
               currencyAmount(fixedRate ? task.optionalValue<double>(QStringLiteral("fixedRate")) : 0.0));
    if (fixedRate)
        insertIfValid(map, QStringLiteral("quantity"), task.value(QStringLiteral("quantity")));
    map.insert(QStringLiteral("kilometerRate"),
               currencyAmount(dynamic_cast<const MileageTask*>(&task)
                                  ? task.optionalValue<double>(QStringLiteral("kilometerRate"))
                                  : 0.0));
    return map;
}

QVariantMap SiriObjects::timeEntry(const ATaskRecord& record) const {
    const bool running = !record.timeEnd();
    const QString title =
        running
            ? localized(QStringLiteral("SiriTimeEntryLive")).arg(RecordDisplayTexts::timeStartText(record))
            : localized(QStringLiteral("SiriTimeEntry"))
                  .arg(RecordDisplayTexts::timeStartText(record), RecordDisplayTexts::timeEndText(record));
    QVariantMap map{{QStringLiteral("identifier"), record.uniqueID()},
                    {QStringLiteral("displayString"), title},
                    {QStringLiteral("id"), record.uniqueID()}};
    const ATask* task = record.relatedTask();
    if (task)
        map.insert(QStringLiteral("taskID"), task->uniqueID());
    const bool mileage = dynamic_cast<const MileageTaskRecord*>(&record);
    const bool fixedRate = dynamic_cast<const FixedRateTaskRecord*>(&record);
    const SiriTaskType type = mileage     ? SiriTaskType::mileage
                              : fixedRate ? SiriTaskType::fixedRate
                                          : SiriTaskType::timed;
    map.insert(QStringLiteral("type"), int(type));
    insertIfValid(map, QStringLiteral("note"), record.value(QStringLiteral("note")));
    if (record.timeStart())
        map.insert(QStringLiteral("startTime"), date(record.timeStart()));
    if (record.timeEnd())
        map.insert(QStringLiteral("endTime"), date(record.timeEnd()));
    map.insert(QStringLiteral("exactTime"), record.duration());
    map.insert(QStringLiteral("roundedTime"), record.roundedDuration());
    map.insert(QStringLiteral("revenue"), currencyAmount(record.revenue()));
    if (mileage)
        map.insert(QStringLiteral("traveledDistance"),
                   record.doubleValue(QStringLiteral("traveledDistance")));
    if (fixedRate) {
        const bool itemOfGroup = dynamic_cast<const FixedRateTask*>(task);
        map.insert(QStringLiteral("quantity"),
                   itemOfGroup ? task->doubleValue(QStringLiteral("quantity")) : 0.0);
        map.insert(QStringLiteral("price"),
                   currencyAmount(itemOfGroup ? task->doubleValue(QStringLiteral("fixedRate")) : 0.0));
    }
    if (const std::optional<TeamMember> member = memberOf(record))
        map.insert(QStringLiteral("teamMember"), teamMember(*member));
    return map;
}

QVariantMap SiriObjects::teamMember(const TeamMember& member) {
    return {{QStringLiteral("identifier"), memberIdentifier(member)},
            {QStringLiteral("displayString"), member.name()},
            {QStringLiteral("id"), member.id()},
            {QStringLiteral("name"), member.name()},
            {QStringLiteral("email"), member.email()}};
}

std::optional<TeamMember> SiriObjects::memberOf(const ATaskRecord& record) const {
    const QString user = record.userID();
    if (user.isEmpty())
        return std::nullopt;
    for (const TeamMember& member : m_members)
        if (memberIdentifier(member) == user)
            return member;
    return std::nullopt;
}
