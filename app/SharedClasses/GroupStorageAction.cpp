#include "app/SharedClasses/GroupStorageAction.h"

#include "app/SharedClasses/InterAppCoding.h"

namespace {

using Kind = GroupStorageAction::Kind;

// In the order of the cases.
const QStringList kCaseNames{
    QStringLiteral("none"),        QStringLiteral("openMenu"),           QStringLiteral("openVelt"),
    QStringLiteral("quitVelt"),    QStringLiteral("requestMenuEntries"), QStringLiteral("stopTimer"),
    QStringLiteral("adjustTimer"), QStringLiteral("startTimer")};

const QString kTaskID = QStringLiteral("taskID");
const QString kDelta = QStringLiteral("delta");

bool hasDelta(Kind kind) {
    return kind == Kind::stopTimer || kind == Kind::adjustTimer;
}

bool hasTask(Kind kind) {
    return hasDelta(kind) || kind == Kind::startTimer;
}

} // namespace

QString GroupStorageAction::description() const {
    const QString name = kCaseNames.at(int(kind));
    if (hasDelta(kind))
        return QStringLiteral("%1(taskID: %2, delta: %3)").arg(name, taskID).arg(delta);
    if (hasTask(kind))
        return QStringLiteral("%1(taskID: %2)").arg(name, taskID);
    return name;
}

std::optional<GroupStorageAction> GroupStorageAction::fromJson(const QJsonValue& json) {
    const auto found = InterAppCoding::enumCase(json, kCaseNames);
    if (!found)
        return std::nullopt;
    GroupStorageAction action;
    action.kind = Kind(found->first);
    InterAppCoding::ObjectReader payload(found->second);
    if (hasTask(action.kind))
        action.taskID = payload.string(kTaskID);
    if (hasDelta(action.kind))
        action.delta = payload.number(kDelta);
    if (payload.failed())
        return std::nullopt;
    return action;
}

QJsonValue GroupStorageAction::toJson() const {
    QJsonObject payload;
    if (hasTask(kind))
        payload.insert(kTaskID, taskID);
    if (hasDelta(kind))
        payload.insert(kDelta, delta);
    return InterAppCoding::enumValue(kCaseNames.at(int(kind)), payload);
}
