#pragma once

#include "app/Classes/settings/WorkingTime.h"
#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHashFunctions>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

// One member of the signed-in team as the team server describes it. The same JSON arrives
// in member lists, sync replies and the stored session: snake_case keys (camel case matches
// too) and dates as "yyyy-MM-dd HH:mm:ss" UTC. Two members are equal when their ids are.
class TeamMember {
public:
    enum class ActiveState : int {
        active = 1,
        notActived = 0,
        disabled = -1,
    };
    enum class Role : int {
        user = 0,
        admin = 99,
    };

    TeamMember(QString id, QString teamId, QString name, QString email, ActiveState activated, Role role,
               std::optional<QDateTime> lastSync, QStringList assigned, QString workingTimes, bool isMe,
               QString historicWorkingTimes);

    QString id() const { return m_id; }
    QString teamId() const { return m_teamId; }
    QString name() const { return m_name; }
    QString email() const { return m_email; }
    ActiveState activated() const { return m_activated; }
    Role role() const { return m_role; }
    std::optional<QDateTime> lastSync() const { return m_lastSync; }
    void setLastSync(const std::optional<QDateTime>& date) { m_lastSync = date; }
    // Unique identifiers of the projects, categories and tasks assigned to the member.
    QStringList assigned() const { return m_assigned; }
    // The current working times in the text form of WorkingTime.
    QString workingTimes() const { return m_workingTimes; }
    bool isMe() const { return m_isMe; }
    // Earlier working times in the stored form of HistoricWorkingTime.
    QString historicWorkingTimes() const { return m_historicWorkingTimes; }

    // The working times valid at the date: the history entry that starts latest among those
    // holding the date (both ends count), else the current ones.
    WorkingTime workingTimes(const QDateTime& at) const;

    // Fails the whole record on a missing or mistyped required key, an unknown state or
    // role, or a date in any other form. The decoder's date strategy is not used.
    static std::optional<TeamMember> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                              QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;

    // A member from JSON data or a JSON dictionary; none, with an error-log entry, when it
    // does not decode.
    static std::optional<TeamMember> decode(const QByteArray& data);
    static std::optional<TeamMember> decode(const std::optional<QJsonObject>& dictionary);

    bool operator==(const TeamMember& other) const { return m_id == other.m_id; }

private:
    struct HistoryCache;

    QString m_id;
    QString m_teamId;
    QString m_name;
    QString m_email;
    ActiveState m_activated;
    Role m_role;
    std::optional<QDateTime> m_lastSync;
    QStringList m_assigned;
    QString m_workingTimes;
    bool m_isMe;
    QString m_historicWorkingTimes;
    // Shared by copies: the history text never changes, so neither does its decoding.
    std::shared_ptr<HistoryCache> m_historyCache;
};

inline size_t qHash(const TeamMember& member, size_t seed = 0) {
    return qHash(member.id(), seed);
}
