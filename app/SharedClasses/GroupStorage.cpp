#include "app/SharedClasses/GroupStorage.h"

#include "app/SharedClasses/InterAppCoding.h"

#include "platform/defaults/SharedDefaults.h"
#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <cmath>

namespace {

const QString kShowWorkingDays = QStringLiteral("showWorkingDays");
const QString kWorkingDayLengthSeconds = QStringLiteral("workingDayLengthSeconds");
const QString kShowDurationInPercent = QStringLiteral("showDurationInPercent");
const QString kSearchTerm = QStringLiteral("searchTerm");
const QString kEnableLogging = QStringLiteral("enableLogging");
const QString kTimerData = QStringLiteral("timerData");
const QString kMenuEntryData = QStringLiteral("menuEntryData");
const QString kAction = QStringLiteral("action");

} // namespace

GroupStorage::GroupStorage(QString groupID) : m_groupID(std::move(groupID)) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_path = QDir(folder).filePath(QStringLiteral("Velt3/") + m_groupID + QStringLiteral(".ini"));
}

bool GroupStorage::showWorkingDays() const {
    return SharedDefaults(m_path).boolValue(kShowWorkingDays).value_or(false);
}

void GroupStorage::setShowWorkingDays(bool value) {
    write(kShowWorkingDays, value);
}

double GroupStorage::workingDayLengthSeconds() const {
    const double seconds = SharedDefaults(m_path).doubleValue(kWorkingDayLengthSeconds).value_or(0);
    return std::isfinite(seconds) ? seconds : 0;
}

void GroupStorage::setWorkingDayLengthSeconds(double seconds) {
    if (std::isfinite(seconds))
        write(kWorkingDayLengthSeconds, seconds);
    else
        remove(kWorkingDayLengthSeconds);
}

bool GroupStorage::showDurationInPercent() const {
    return SharedDefaults(m_path).boolValue(kShowDurationInPercent).value_or(false);
}

void GroupStorage::setShowDurationInPercent(bool value) {
    write(kShowDurationInPercent, value);
}

QString GroupStorage::searchTerm() const {
    return SharedDefaults(m_path).string(kSearchTerm).value_or(QString());
}

void GroupStorage::setSearchTerm(const QString& term) {
    write(kSearchTerm, term);
}

bool GroupStorage::enableLogging() const {
    return SharedDefaults(m_path).boolValue(kEnableLogging).value_or(false);
}

void GroupStorage::setEnableLogging(bool value) {
    write(kEnableLogging, value);
}

MenubarStatusItemData GroupStorage::timerData() const {
    return InterAppCoding::decode<MenubarStatusItemData>(data(kTimerData)).value_or(MenubarStatusItemData());
}

void GroupStorage::setTimerData(const MenubarStatusItemData& data) {
    setData(kTimerData, InterAppCoding::write(data.toJson()));
}

QList<MenuEntry> GroupStorage::menuEntryData() const {
    const std::optional<QJsonValue> json = InterAppCoding::read(data(kMenuEntryData));
    return json ? MenuEntry::listFromJson(*json).value_or(QList<MenuEntry>()) : QList<MenuEntry>();
}

void GroupStorage::setMenuEntryData(const QList<MenuEntry>& entries) {
    setData(kMenuEntryData, InterAppCoding::write(MenuEntry::listToJson(entries)));
}

GroupStorage::Action GroupStorage::action() const {
    return InterAppCoding::decode<Action>(data(kAction)).value_or(Action());
}

void GroupStorage::setAction(const Action& action) {
    setData(kAction, InterAppCoding::write(action.toJson()));
}

void GroupStorage::write(const QString& key, const QVariant& value) const {
    if (!SharedDefaults(m_path).set(key, value))
        LOG_TO_FILE(QStringLiteral("Couldn't write \"%1\" to the group suite %2").arg(key, m_path));
}

void GroupStorage::remove(const QString& key) const {
    if (!SharedDefaults(m_path).remove(key))
        LOG_TO_FILE(QStringLiteral("Couldn't remove \"%1\" from the group suite %2").arg(key, m_path));
}

QByteArray GroupStorage::data(const QString& key) const {
    return SharedDefaults(m_path).data(key).value_or(QByteArray());
}

void GroupStorage::setData(const QString& key, const std::optional<QByteArray>& json) const {
    write(key, json.value_or(QByteArray()));
}
