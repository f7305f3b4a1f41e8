#include "app/SharedClasses/MenuEntry.h"

#include "app/SharedClasses/InterAppCoding.h"

namespace {

using Kind = MenuEntry::Kind;
using ActionKind = MenuEntry::Entry::Action::Kind;

// In the order of the cases.
const QStringList kCaseNames{QStringLiteral("entry"), QStringLiteral("search"), QStringLiteral("separator"),
                             QStringLiteral("adjustStart"), QStringLiteral("stopPast")};
const QStringList kActionNames{QStringLiteral("show"),  QStringLiteral("quit"), QStringLiteral("stop"),
                               QStringLiteral("start"), QStringLiteral("none"), QStringLiteral("addWidget")};

// Unlabelled payload members.
const QString kFirst = QStringLiteral("_0");
const QString kSecond = QStringLiteral("_1");

const QString kLabel = QStringLiteral("label");
const QString kHotkey = QStringLiteral("hotkey");
const QString kIconName = QStringLiteral("iconName");
const QString kColor = QStringLiteral("color");
const QString kIsTitle = QStringLiteral("isTitle");
const QString kAction = QStringLiteral("action");

bool actionHasTask(ActionKind kind) {
    return kind == ActionKind::stop || kind == ActionKind::start;
}

std::optional<MenuEntry::Entry::Action> actionFromJson(const QJsonValue& json) {
    const auto found = InterAppCoding::enumCase(json, kActionNames);
    if (!found)
        return std::nullopt;
    MenuEntry::Entry::Action action;
    action.kind = ActionKind(found->first);
    if (actionHasTask(action.kind)) {
        InterAppCoding::ObjectReader payload(found->second);
        action.taskID = payload.string(kFirst);
        if (payload.failed())
            return std::nullopt;
    }
    return action;
}

QJsonValue actionToJson(const MenuEntry::Entry::Action& action) {
    QJsonObject payload;
    if (actionHasTask(action.kind))
        payload.insert(kFirst, action.taskID);
    return InterAppCoding::enumValue(kActionNames.at(int(action.kind)), payload);
}

std::optional<MenuEntry::Entry> entryFromJson(const QJsonValue& json) {
    InterAppCoding::ObjectReader reader(json);
    MenuEntry::Entry entry;
    entry.label = reader.string(kLabel);
    entry.hotkey = reader.string(kHotkey);
    entry.iconName = reader.optionalString(kIconName);
    entry.color = reader.optionalUnsigned(kColor);
    entry.isTitle = reader.flag(kIsTitle);
    const std::optional<MenuEntry::Entry::Action> action = actionFromJson(reader.value(kAction));
    if (reader.failed() || !action)
        return std::nullopt;
    entry.action = *action;
    return entry;
}

QJsonValue entryToJson(const MenuEntry::Entry& entry) {
    QJsonObject object{{kLabel, entry.label},
                       {kHotkey, entry.hotkey},
                       {kIsTitle, entry.isTitle},
                       {kAction, actionToJson(entry.action)}};
    if (entry.iconName)
        object.insert(kIconName, *entry.iconName);
    if (entry.color)
        object.insert(kColor, qint64(*entry.color));
    return object;
}

} // namespace

std::optional<MenuEntry> MenuEntry::fromJson(const QJsonValue& json) {
    const auto found = InterAppCoding::enumCase(json, kCaseNames);
    if (!found)
        return std::nullopt;
    MenuEntry entry;
    entry.kind = Kind(found->first);
    InterAppCoding::ObjectReader payload(found->second);
    switch (entry.kind) {
    case Kind::entry: {
        const std::optional<Entry> row = entryFromJson(payload.value(kFirst));
        if (!row)
            return std::nullopt;
        entry.row = *row;
        break;
    }
    case Kind::adjustStart:
        entry.taskID = payload.string(kFirst);
        entry.start = payload.number(kSecond);
        break;
    case Kind::stopPast:
        entry.taskID = payload.string(kFirst);
        break;
    case Kind::search:
    case Kind::separator:
        break;
    }
    if (payload.failed())
        return std::nullopt;
    return entry;
}

QJsonValue MenuEntry::toJson() const {
    QJsonObject payload;
    switch (kind) {
    case Kind::entry:
        payload.insert(kFirst, entryToJson(row));
        break;
    case Kind::adjustStart:
        payload.insert(kFirst, taskID);
        payload.insert(kSecond, start);
        break;
    case Kind::stopPast:
        payload.insert(kFirst, taskID);
        break;
    case Kind::search:
    case Kind::separator:
        break;
    }
    return InterAppCoding::enumValue(kCaseNames.at(int(kind)), payload);
}

std::optional<QList<MenuEntry>> MenuEntry::listFromJson(const QJsonValue& json) {
    if (!json.isArray())
        return std::nullopt;
    QList<MenuEntry> entries;
    for (const QJsonValue& item : json.toArray()) {
        const std::optional<MenuEntry> entry = fromJson(item);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

QJsonValue MenuEntry::listToJson(const QList<MenuEntry>& entries) {
    QJsonArray array;
    for (const MenuEntry& entry : entries)
        array.append(entry.toJson());
    return array;
}
