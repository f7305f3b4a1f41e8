#pragma once

#include "app/Classes/model/team/TeamMember.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

class ATask;
class ATaskRecord;
class Project;
class ProjectCategory;

// The objects that intents hand out, as a{sv}: an "identifier" (the entity's unique
// identifier, "ID_LOCAL_USER" for the signed-in member), a "displayString" and the
// object's values; dates as ISO 8601 text with their offset, amounts as a{sv} with
// "amount" and "currencyCode", enumerations as raw integers, distances in metres.
class SiriObjects {
public:
    // The currency of the synced preferences (an empty code counts as none: "EUR"), and the
    // team's members that records are matched against.
    SiriObjects(const QString& currencyCode, QList<TeamMember> members);

    static QString checkMark() { return QStringLiteral("\u2713 "); }
    static QString date(const std::optional<QDateTime>& date);

    QVariantMap currencyAmount(std::optional<double> amount) const;
    QVariantMap category(const ProjectCategory& category) const;
    QVariantMap project(const Project& project) const;
    QVariantMap task(const ATask& task) const;
    QVariantMap timeEntry(const ATaskRecord& record) const;
    static QVariantMap teamMember(const TeamMember& member);
    // The member whose identifier is the record's user; none without a user or a match.
    std::optional<TeamMember> memberOf(const ATaskRecord& record) const;

private:
    QString m_currencyCode;
    QList<TeamMember> m_members;
};
