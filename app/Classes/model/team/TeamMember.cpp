#include "app/Classes/model/team/TeamMember.h"

#include "app/Classes/model/team/BackendCoding.h"
#include "app/Classes/settings/HistoricWorkingTime.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <mutex>

struct TeamMember::HistoryCache {
    std::mutex mutex;
    QList<HistoricWorkingTime> sorted;
    // Each distinct text read once: an empty one fills a default week from the calendar,
    // and work sheets ask for every day of a year.
    QHash<QString, WorkingTime> parsed;

    WorkingTime read(const QString& text) {
        auto known = parsed.constFind(text);
        if (known == parsed.cend())
            known = parsed.insert(text, WorkingTime(text));
        return *known;
    }
};

TeamMember::TeamMember(QString id, QString teamId, QString name, QString email, ActiveState activated,
                       Role role, std::optional<QDateTime> lastSync, QStringList assigned,
                       QString workingTimes, bool isMe, QString historicWorkingTimes)
    : m_id(std::move(id)), m_teamId(std::move(teamId)), m_name(std::move(name)), m_email(std::move(email)),
      m_activated(activated), m_role(role), m_lastSync(std::move(lastSync)), m_assigned(std::move(assigned)),
      m_workingTimes(std::move(workingTimes)), m_isMe(isMe),
      m_historicWorkingTimes(std::move(historicWorkingTimes)),
      m_historyCache(std::make_shared<HistoryCache>()) {}

WorkingTime TeamMember::workingTimes(const QDateTime& at) const {
    std::lock_guard lock(m_historyCache->mutex);
    // An empty result is not kept, so an undecodable history is tried again next time.
    if (m_historyCache->sorted.isEmpty() && m_historicWorkingTimes.size() >= 6)
        m_historyCache->sorted = HistoricWorkingTime::decodeStored(m_historicWorkingTimes);
    for (const HistoricWorkingTime& entry : std::as_const(m_historyCache->sorted)) {
        if (entry.from <= at && at <= entry.to)
            return m_historyCache->read(entry.workingTimes);
    }
    return m_historyCache->read(m_workingTimes);
}

namespace {

// Reads the keys of one record and keeps the first failure.
class Reader {
public:
    Reader(const QJsonObject& object, QString* error) : m_object(object), m_error(error) {}

    bool failed() const { return m_failed; }

    QString text(const QString& key) {
        const QJsonValue value = m_object.value(key);
        if (!value.isString())
            return fail(key, value), QString();
        return value.toString();
    }
    qint64 integer(const QString& key) {
        const QJsonValue value = m_object.value(key);
        const std::optional<qint64> number =
            value.isDouble() ? Numbers::wholeNumber(value.toDouble()) : std::nullopt;
        if (!number)
            return fail(key, value), 0;
        return *number;
    }
    QStringList texts(const QString& key) {
        const QJsonValue value = m_object.value(key);
        if (!value.isArray())
            return fail(key, value), QStringList();
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return fail(key, item), QStringList();
            list << item.toString();
        }
        return list;
    }
    // Absent or null reads as nothing.
    std::optional<QDateTime> optionalDate(const QString& key) {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        const auto date = value.isString() ? BackendCoding::date(value.toString()) : std::nullopt;
        if (!date)
            fail(key, value);
        return date;
    }
    bool optionalBool(const QString& key, bool fallback) {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return fallback;
        if (!value.isBool())
            return fail(key, value), fallback;
        return value.toBool();
    }
    QString optionalText(const QString& key) {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return QString();
        return text(key);
    }
    void invalid(const QString& key, qint64 raw) {
        if (!m_failed)
            *m_error =
                QStringLiteral("dataCorrupted: cannot initialize %1 from invalid value %2").arg(key).arg(raw);
        m_failed = true;
    }

private:
    void fail(const QString& key, const QJsonValue& value) {
        if (!m_failed)
            *m_error =
                (value.isUndefined() ? QStringLiteral("keyNotFound: ") : QStringLiteral("typeMismatch: ")) +
                key;
        m_failed = true;
    }

    QJsonObject m_object;
    QString* m_error;
    bool m_failed = false;
};

std::optional<TeamMember::ActiveState> activeState(qint64 raw) {
    switch (raw) {
    case 1:
        return TeamMember::ActiveState::active;
    case 0:
        return TeamMember::ActiveState::notActived;
    case -1:
        return TeamMember::ActiveState::disabled;
    default:
        return std::nullopt;
    }
}

std::optional<TeamMember::Role> memberRole(qint64 raw) {
    switch (raw) {
    case 0:
        return TeamMember::Role::user;
    case 99:
        return TeamMember::Role::admin;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<TeamMember> TeamMember::fromJson(const QJsonValue& json, const JSONDecoder&, QString* error) {
    if (!json.isObject()) {
        *error = QStringLiteral("typeMismatch: expected a team member object");
        return std::nullopt;
    }
    Reader read(BackendCoding::convertFromSnakeCase(json.toObject()), error);
    QString id = read.text(QStringLiteral("id"));
    QString teamId = read.text(QStringLiteral("teamId"));
    QString name = read.text(QStringLiteral("name"));
    QString email = read.text(QStringLiteral("email"));
    const qint64 activatedRaw = read.integer(QStringLiteral("activated"));
    const auto activated = activeState(activatedRaw);
    if (!activated)
        read.invalid(QStringLiteral("activated"), activatedRaw);
    const qint64 roleRaw = read.integer(QStringLiteral("role"));
    const auto role = memberRole(roleRaw);
    if (!role)
        read.invalid(QStringLiteral("role"), roleRaw);
    auto lastSync = read.optionalDate(QStringLiteral("lastSync"));
    QStringList assigned = read.texts(QStringLiteral("assigned"));
    QString workingTimes = read.text(QStringLiteral("workingTimes"));
    // A record that does not say it is the user's is taken as another member's.
    const bool isMe = read.optionalBool(QStringLiteral("isMe"), false);
    QString history = read.optionalText(QStringLiteral("historicWorkingTimes"));
    if (read.failed())
        return std::nullopt;
    return TeamMember(std::move(id), std::move(teamId), std::move(name), std::move(email), *activated, *role,
                      std::move(lastSync), std::move(assigned), std::move(workingTimes), isMe,
                      std::move(history));
}

QJsonValue TeamMember::toJson(const JSONEncoder&) const {
    QJsonObject object{
        {QStringLiteral("id"), m_id},
        {QStringLiteral("team_id"), m_teamId},
        {QStringLiteral("name"), m_name},
        {QStringLiteral("email"), m_email},
        {QStringLiteral("activated"), static_cast<int>(m_activated)},
        {QStringLiteral("role"), static_cast<int>(m_role)},
        {QStringLiteral("assigned"), QJsonArray::fromStringList(m_assigned)},
        {QStringLiteral("working_times"), m_workingTimes},
        {QStringLiteral("is_me"), m_isMe},
        {QStringLiteral("historic_working_times"), m_historicWorkingTimes},
    };
    if (m_lastSync)
        object.insert(QStringLiteral("last_sync"), BackendCoding::dateString(*m_lastSync));
    return object;
}

std::optional<TeamMember> TeamMember::decode(const QByteArray& data) {
    return JSONHelper::decode<TeamMember>(data);
}

std::optional<TeamMember> TeamMember::decode(const std::optional<QJsonObject>& dictionary) {
    if (!dictionary)
        return std::nullopt;
    return decode(QJsonDocument(*dictionary).toJson(QJsonDocument::Compact));
}
