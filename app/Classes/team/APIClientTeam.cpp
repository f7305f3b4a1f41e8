#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/APIClientPrivate.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/DeviceIdentifier.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLocale>

#include <algorithm>

namespace {

// The entities whose objects carry a unique identifier.
const QStringList identifiedEntities{QStringLiteral("AData"), QStringLiteral("ATaskRecord"),
                                     QStringLiteral("Preferences")};

bool existsLocally(ObjectContext& context, const QString& uniqueID) {
    return std::any_of(identifiedEntities.begin(), identifiedEntities.end(),
                       [&](const QString& entity) { return fetch(context, entity, uniqueID) != nullptr; });
}

} // namespace

void APIClient::createTeam(const QString& name, const QString& email, const QString& teamName,
                           bool newsletter,
                           std::function<void(const TeamAPITeamCreateResponse& response)> completion) {
    const QJsonObject params{
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), email},
        {QStringLiteral("team_name"), teamName},
        {QStringLiteral("newsletter"), newsletter},
        {QStringLiteral("unique_id"), DeviceIdentifier::uniqueID()},
        {QStringLiteral("locale"), QLocale().name()},
    };
    requestServer(QStringLiteral("v1/team"), HTTPMethod::POST, params, {},
                  [completion](int status, const std::optional<QJsonObject>& reply) {
                      completion(TeamAPITeamCreateResponse::reply(status, reply));
                  });
}

void APIClient::renameTeam(const QString& name, FlagCompletion completion) {
    std::weak_ptr<int> life = d->life;
    requestServer(QStringLiteral("v1/team"), HTTPMethod::PUT, QJsonObject{{QStringLiteral("name"), name}}, {},
                  [this, life, name, completion](int status, const std::optional<QJsonObject>&) {
                      if (status == 200 && life.lock()) {
                          d->teamSession->setTeamName(name);
                          d->teamSession->save();
                      }
                      completion(status == 200);
                  });
}

void APIClient::fetchTeamMember(const QString& id,
                                std::function<void(const std::optional<TeamMember>& member)> completion) {
    // An identifier is one path segment, whatever characters it holds.
    const QString endPoint =
        QStringLiteral("v1/team/members/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    requestServer(endPoint, HTTPMethod::GET, std::nullopt, {},
                  [completion](int, const std::optional<QJsonObject>& reply) {
                      const QJsonValue data = reply ? reply->value(QStringLiteral("data")) : QJsonValue();
                      completion(data.isObject() ? TeamMember::decode(std::optional(data.toObject()))
                                                 : std::nullopt);
                  });
}

void APIClient::fetchTeamMembers(std::function<void(const QList<TeamMember>& members)> completion) {
    requestServer(QStringLiteral("v1/team/members"), HTTPMethod::GET, std::nullopt, {},
                  [completion](int, const std::optional<QJsonObject>& reply) {
                      QList<TeamMember> members;
                      const auto list =
                          jsonObjects(reply ? reply->value(QStringLiteral("data")) : QJsonValue());
                      for (const QJsonObject& object : list.value_or(QList<QJsonObject>())) {
                          if (auto member = TeamMember::decode(std::optional(object)))
                              members.append(std::move(*member));
                      }
                      completion(members);
                  });
}

void APIClient::assignProjects(const QHash<QString, QSet<QString>>& assignments, FlagCompletion completion) {
    ObjectContext* context = d->model->coreDataCoordinator().viewContext();
    QStringList memberIDs = assignments.keys();
    memberIDs.sort();
    QJsonArray members;
    for (const QString& memberID : memberIDs) {
        QStringList kept;
        for (const QString& uniqueID : assignments.value(memberID))
            if (context && existsLocally(*context, uniqueID))
                kept.append(uniqueID);
        kept.sort();
        members.append(QJsonObject{
            {QStringLiteral("id"), memberID},
            {QStringLiteral("projects"), QJsonArray::fromStringList(kept)},
        });
    }
    requestServer(QStringLiteral("v1/projects/assign"), HTTPMethod::POST,
                  QJsonObject{{QStringLiteral("members"), members}}, {},
                  [completion](int status, const std::optional<QJsonObject>&) { completion(status == 200); });
}
