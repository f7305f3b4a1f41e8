#include "app/SharedClasses/CloudKitSharedTimers.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Two instants less than 60 s apart; an absent one counts as 1970-01-01.
bool withinAMinute(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    const qint64 first = a ? a->toMSecsSinceEpoch() : 0;
    const qint64 second = b ? b->toMSecsSinceEpoch() : 0;
    return std::abs(double(first - second)) < 60000.0;
}

// Reads required keys of one JSON object; the first failure is kept in `error`.
class Reader {
public:
    Reader(const QJsonValue& json, QString* error) : m_object(json.toObject()), m_error(error) {
        if (!json.isObject())
            fail(QStringLiteral("typeMismatch: expected an object"));
    }

    bool failed() const { return m_failed; }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }

    QString text(const char* key) {
        const QJsonValue found = value(key);
        if (!found.isString())
            fail(describe(key, found));
        return found.toString();
    }
    bool boolean(const char* key) {
        const QJsonValue found = value(key);
        if (!found.isBool())
            fail(describe(key, found));
        return found.toBool();
    }
    quint32 unsignedInteger(const char* key) {
        const QJsonValue found = value(key);
        const std::optional<qint64> number =
            found.isDouble() ? Numbers::wholeNumber(found.toDouble()) : std::nullopt;
        if (!number || *number < 0 || *number > std::numeric_limits<quint32>::max()) {
            fail(describe(key, found));
            return 0;
        }
        return quint32(*number);
    }
    std::optional<QDateTime> date(const char* key, const JSONDecoder& decoder) {
        const QJsonValue found = value(key);
        if (found.isUndefined()) {
            fail(describe(key, found));
            return std::nullopt;
        }
        QString reason;
        const std::optional<QDateTime> decoded = decoder.decodeDate(found, &reason);
        if (!decoded)
            fail(QStringLiteral("typeMismatch: ") + QLatin1String(key) + QStringLiteral(": ") + reason);
        return decoded;
    }

    void fail(const QString& reason) {
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = reason;
    }

private:
    static QString describe(const char* key, const QJsonValue& found) {
        return (found.isUndefined() ? QStringLiteral("keyNotFound: ") : QStringLiteral("typeMismatch: ")) +
               QLatin1String(key);
    }

    QJsonObject m_object;
    QString* m_error;
    bool m_failed = false;
};

} // namespace

bool operator==(const CloudKitSharedTimers::Timer& a, const CloudKitSharedTimers::Timer& b) {
    return a.uniqueID == b.uniqueID && a.taskID == b.taskID && a.note == b.note && a.color == b.color &&
           a.isTimed == b.isTimed && withinAMinute(a.startDate, b.startDate) &&
           withinAMinute(a.endDate, b.endDate);
}

std::optional<CloudKitSharedTimers::Timer>
CloudKitSharedTimers::Timer::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    Timer timer;
    timer.uniqueID = read.text("uniqueID");
    timer.taskID = read.text("taskID");
    timer.startDate = read.date("startDate", decoder).value_or(QDateTime());
    const QJsonValue end = read.value("endDate");
    if (!end.isUndefined() && !end.isNull())
        timer.endDate = read.date("endDate", decoder);
    timer.note = read.text("note");
    timer.color = read.unsignedInteger("color");
    timer.isTimed = read.boolean("isTimed");
    if (read.failed())
        return std::nullopt;
    return timer;
}

QJsonValue CloudKitSharedTimers::Timer::toJson(const JSONEncoder& encoder) const {
    QJsonObject object{{QStringLiteral("uniqueID"), uniqueID},
                       {QStringLiteral("taskID"), taskID},
                       {QStringLiteral("startDate"), encoder.encodeDate(startDate)},
                       {QStringLiteral("note"), note},
                       {QStringLiteral("color"), qint64(color)},
                       {QStringLiteral("isTimed"), isTimed}};
    if (endDate)
        object.insert(QStringLiteral("endDate"), encoder.encodeDate(*endDate));
    return object;
}

std::optional<CloudKitSharedTimers>
CloudKitSharedTimers::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    const QJsonValue list = read.value("timers");
    if (!list.isArray())
        read.fail(QStringLiteral("typeMismatch: timers"));
    if (read.failed())
        return std::nullopt;
    CloudKitSharedTimers result;
    for (const QJsonValue& item : list.toArray()) {
        std::optional<Timer> timer = Timer::fromJson(item, decoder, error);
        if (!timer)
            return std::nullopt;
        result.timers.append(std::move(*timer));
    }
    return result;
}

QJsonValue CloudKitSharedTimers::toJson(const JSONEncoder& encoder) const {
    QJsonArray list;
    for (const Timer& timer : timers)
        list.append(timer.toJson(encoder));
    return QJsonObject{{QStringLiteral("timers"), list}};
}
