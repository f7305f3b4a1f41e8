#include "widget/Classes/TimerActivityWidgetViewData.h"

#include "Plinth/Clock.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLocale>

#include <cmath>

namespace {

const QString kInvalidKeys = QStringLiteral("typeMismatch: Invalid number of keys found, expected one.");

// An enumeration case travels as an object whose one key is the case's name.
template <typename Enum>
std::optional<Enum> caseFromJson(const QJsonValue& json, const QStringList& names, QString* error) {
    const QJsonObject object = json.toObject();
    if (json.isObject() && object.size() == 1) {
        const int index = names.indexOf(object.begin().key());
        if (index >= 0)
            return Enum(index);
    }
    if (error)
        *error = kInvalidKeys;
    return std::nullopt;
}

QJsonValue caseToJson(int index, const QStringList& names) {
    return QJsonObject{{names.at(index), QJsonObject()}};
}

const QStringList& colorSchemeNames() {
    static const QStringList names = {QStringLiteral("light"), QStringLiteral("dark"),
                                      QStringLiteral("auto")};
    return names;
}

const QStringList& displayModeNames() {
    static const QStringList names = {QStringLiteral("dynamicIsland"), QStringLiteral("liveActivity"),
                                      QStringLiteral("widget")};
    return names;
}

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

std::optional<QString> readText(const QJsonObject& object, const char* key, QString* error) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) {
        fail(error, QStringLiteral("typeMismatch: ") + QLatin1String(key));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<double> readNumber(const QJsonObject& object, const char* key, QString* error) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        fail(error, QStringLiteral("typeMismatch: ") + QLatin1String(key));
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<quint64> readColor(const QJsonObject& object, const char* key, QString* error) {
    const auto number = readNumber(object, key, error);
    if (!number || *number < 0 || *number != std::floor(*number) || *number > 18446744073709549568.0) {
        fail(error, QStringLiteral("typeMismatch: ") + QLatin1String(key));
        return std::nullopt;
    }
    return quint64(*number);
}

} // namespace

std::optional<TimerActivityWidgetViewData::Task>
TimerActivityWidgetViewData::Task::fromJson(const QJsonValue& json, const JSONDecoder&, QString* error) {
    const QJsonObject object = json.toObject();
    if (!json.isObject()) {
        fail(error, QStringLiteral("typeMismatch: expected an object"));
        return std::nullopt;
    }
    auto uniqueID = readText(object, "uniqueID", error);
    auto name = readText(object, "name", error);
    auto projectName = readText(object, "projectName", error);
    auto color = readColor(object, "color", error);
    if (!uniqueID || !name || !projectName || !color)
        return std::nullopt;
    return Task{*uniqueID, *name, *projectName, *color};
}

QJsonValue TimerActivityWidgetViewData::Task::toJson(const JSONEncoder&) const {
    return QJsonObject{{QStringLiteral("uniqueID"), uniqueID},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("projectName"), projectName},
                       {QStringLiteral("color"), double(color)}};
}

size_t qHash(const TimerActivityWidgetViewData::Task& task, size_t seed) {
    return qHashMulti(seed, task.uniqueID, task.name, task.projectName, task.color);
}

QDateTime TimerActivityWidgetViewData::referenceMoment() const {
    return displayMode == DisplayMode::widget ? date : Clock::now();
}

double TimerActivityWidgetViewData::elapsed() const {
    return timeStart ? double(timeStart->msecsTo(referenceMoment())) / 1000.0 : 0.0;
}

QString TimerActivityWidgetViewData::workingHoursText() const {
    const double hours = todayWorkingTime / 3600.0;
    if (!std::isfinite(hours))
        return QStringLiteral("0");
    QString text = QLocale().toString(hours, 'f', 1);
    const QString zeroFraction = QLocale().decimalPoint() + QLatin1Char('0');
    if (text.endsWith(zeroFraction))
        text.chop(zeroFraction.size());
    return text;
}

QString TimerActivityWidgetViewData::elapsedTimeText() const {
    return DurationFormatter().stringFrom(elapsed(), true);
}

double TimerActivityWidgetViewData::dayTotal() const {
    return todayTotal + elapsed();
}

std::optional<TimerActivityWidgetViewData>
TimerActivityWidgetViewData::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    if (!json.isObject()) {
        fail(error, QStringLiteral("typeMismatch: expected an object"));
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    TimerActivityWidgetViewData data;
    const auto date = decoder.decodeDate(object.value(QStringLiteral("date")), error);
    if (!date)
        return std::nullopt;
    data.date = *date;
    const QJsonValue taskID = object.value(QStringLiteral("taskID"));
    if (taskID.isString())
        data.taskID = taskID.toString();
    else if (!taskID.isUndefined() && !taskID.isNull())
        return fail(error, QStringLiteral("typeMismatch: taskID")), std::nullopt;
    const QJsonValue timeStart = object.value(QStringLiteral("timeStart"));
    if (!timeStart.isUndefined() && !timeStart.isNull()) {
        data.timeStart = decoder.decodeDate(timeStart, error);
        if (!data.timeStart)
            return std::nullopt;
    }
    const auto color = readColor(object, "color", error);
    const auto projectName = readText(object, "projectName", error);
    const auto taskName = readText(object, "taskName", error);
    const auto todayTotal = readNumber(object, "todayTotal", error);
    const auto todayWorkingTime = readNumber(object, "todayWorkingTime", error);
    const auto link = readText(object, "recordDeepLink", error);
    if (!color || !projectName || !taskName || !todayTotal || !todayWorkingTime || !link)
        return std::nullopt;
    const auto scheme =
        caseFromJson<ColorScheme>(object.value(QStringLiteral("userColorScheme")), colorSchemeNames(), error);
    const auto mode =
        caseFromJson<DisplayMode>(object.value(QStringLiteral("displayMode")), displayModeNames(), error);
    if (!scheme || !mode)
        return std::nullopt;
    const QJsonValue tasks = object.value(QStringLiteral("lastTasks"));
    if (!tasks.isArray())
        return fail(error, QStringLiteral("typeMismatch: lastTasks")), std::nullopt;
    for (const QJsonValue& item : tasks.toArray()) {
        auto task = Task::fromJson(item, decoder, error);
        if (!task)
            return std::nullopt;
        data.lastTasks.append(*task);
    }
    data.color = *color;
    data.projectName = *projectName;
    data.taskName = *taskName;
    data.todayTotal = *todayTotal;
    data.todayWorkingTime = *todayWorkingTime;
    data.recordDeepLink = QUrl(*link);
    data.userColorScheme = *scheme;
    data.displayMode = *mode;
    return data;
}

QJsonValue TimerActivityWidgetViewData::toJson(const JSONEncoder& encoder) const {
    QJsonObject object;
    object.insert(QStringLiteral("date"), encoder.encodeDate(date));
    if (taskID)
        object.insert(QStringLiteral("taskID"), *taskID);
    object.insert(QStringLiteral("color"), double(color));
    if (timeStart)
        object.insert(QStringLiteral("timeStart"), encoder.encodeDate(*timeStart));
    object.insert(QStringLiteral("projectName"), projectName);
    object.insert(QStringLiteral("taskName"), taskName);
    object.insert(QStringLiteral("todayTotal"), todayTotal);
    object.insert(QStringLiteral("todayWorkingTime"), todayWorkingTime);
    object.insert(QStringLiteral("recordDeepLink"), recordDeepLink.toString());
    object.insert(QStringLiteral("userColorScheme"), caseToJson(int(userColorScheme), colorSchemeNames()));
    object.insert(QStringLiteral("displayMode"), caseToJson(int(displayMode), displayModeNames()));
    QJsonArray tasks;
    for (const Task& task : lastTasks)
        tasks.append(task.toJson(encoder));
    object.insert(QStringLiteral("lastTasks"), tasks);
    return object;
}
