#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/APIClientPrivate.h"

#include <cmath>

namespace {

// The placeholder of the local user in records.
const QString localUserID = QStringLiteral("ID_LOCAL_USER");
const QString userIDKey = QStringLiteral("user_id");
constexpr int maxSyncRevisions = 500;

enum class Group { project, time, none };

Group groupOf(const QString& entityName) {
    static const QSet<QString> projectGroup{
        QStringLiteral("Project"),      QStringLiteral("ProjectCategory"), QStringLiteral("TimedTask"),
        QStringLiteral("TimedSubTask"), QStringLiteral("FixedRateTask"),   QStringLiteral("FixedRateSubTask"),
        QStringLiteral("MileageTask"),
    };
    static const QSet<QString> timeGroup{
        QStringLiteral("TimedTaskRecord"),
        QStringLiteral("FixedRateTaskRecord"),
        QStringLiteral("MileageTaskRecord"),
        QStringLiteral("NonWorkingRecord"),
    };
    if (projectGroup.contains(entityName))
        return Group::project;
    if (timeGroup.contains(entityName))
        return Group::time;
    return Group::none;
}

std::optional<QString> optionalText(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

void APIClient::sync(const std::optional<QString>& revision, const QList<QJsonObject>& updates,
                     const QList<SyncDeletion>& deletions, const QString& syncToken, bool moreComing,
                     Progress progress, std::function<void(const SyncReply& reply)> completion) {
    const std::optional<TeamMember>& member = d->teamSession->member();
    QJsonArray projectUpdates;
    QJsonArray timeUpdates;
    for (QJsonObject update : updates) {
        const QJsonValue type = update.value(QStringLiteral("type"));
        if (update.isEmpty() || !type.isString())
            continue;
        // The server knows the local user by the member's id.
        if (update.value(userIDKey) == localUserID) {
            if (member)
                update.insert(userIDKey, member->id());
            else
                update.remove(userIDKey);
        }
        const Group group = groupOf(type.toString());
        if (group == Group::project)
            projectUpdates.append(update);
        else if (group == Group::time)
            timeUpdates.append(update);
    }
    QJsonArray projectDeletions;
    QJsonArray timeDeletions;
    for (const SyncDeletion& deletion : deletions) {
        const Group group = groupOf(deletion.entityName);
        if (group == Group::project)
            projectDeletions.append(deletion.uniqueID);
        else if (group == Group::time)
            timeDeletions.append(deletion.uniqueID);
    }
    QJsonObject body{
        {QStringLiteral("project_updates"), projectUpdates},
        {QStringLiteral("project_deletions"), projectDeletions},
        {QStringLiteral("time_updates"), timeUpdates},
        {QStringLiteral("time_deletions"), timeDeletions},
        {QStringLiteral("max_sync_revisions"), maxSyncRevisions},
        {QStringLiteral("sync_token"), syncToken},
        {QStringLiteral("more_coming"), moreComing},
    };
    if (revision)
        body.insert(QStringLiteral("revision"), *revision);

    std::weak_ptr<int> life = d->life;
    requestServer(
        QStringLiteral("v1/sync"), HTTPMethod::POST, body, std::move(progress),
        [this, life, completion](int status, const std::optional<QJsonObject>& reply) {
            SyncReply result;
            if (!reply || !life.lock()) {
                completion(result);
                return;
            }
            const QJsonValue user = reply->value(QStringLiteral("user"));
            if (user.isObject())
                result.user = user.toObject();
            result.followUpSync = reply->value(QStringLiteral("follow_up_sync")).toBool(false);
            const QJsonValue count = reply->value(QStringLiteral("follow_up_count"));
            if (count.isDouble() && count.toDouble() == std::trunc(count.toDouble()))
                result.followUpCount = count.toInt();
            const auto newRevision = optionalText(reply->value(QStringLiteral("revision")));
            if (status != 200 || !newRevision) {
                completion(result);
                return;
            }
            result.success = true;
            result.revision = newRevision;

            // Records of the signed-in member are stored as the local user's.
            const std::optional<TeamMember>& member = d->teamSession->member();
            const std::optional<QString> memberID = member ? std::optional(member->id()) : std::nullopt;
            for (const char* key : {"project_updates", "time_updates"}) {
                for (QJsonObject update :
                     jsonObjects(reply->value(QLatin1String(key))).value_or(QList<QJsonObject>())) {
                    if (optionalText(update.value(userIDKey)) == memberID)
                        update.insert(userIDKey, localUserID);
                    result.updates.append(update);
                }
            }
            // Deletions only count when both lists came: a partial reply deletes nothing.
            const auto projectDeletions = jsonObjects(reply->value(QStringLiteral("project_deletions")));
            const auto timeDeletions = jsonObjects(reply->value(QStringLiteral("time_deletions")));
            if (projectDeletions && timeDeletions)
                result.deletions = *projectDeletions + *timeDeletions;

            const QJsonObject team = reply->value(QStringLiteral("team")).toObject();
            const auto teamName = optionalText(team.value(QStringLiteral("name")));
            if (teamName) {
                auto minClientVersion = optionalText(team.value(QStringLiteral("min_client_version")));
                if (minClientVersion)
                    minClientVersion->remove(QLatin1Char('v'));
                d->teamSession->setMinClientVersion(minClientVersion);
                d->teamSession->setTeamName(teamName);
                d->teamSession->save();
            }
            completion(result);
        });
}
