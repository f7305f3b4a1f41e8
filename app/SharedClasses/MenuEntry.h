#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One row of the helper's menu, as the main application builds it: an ordinary row, the
// search field, a separator, or the two controls of a running timer (move its start, stop
// it in the past). The group suite keeps the whole menu as one JSON array.
struct MenuEntry {
    enum class Kind { entry, search, separator, adjustStart, stopPast };

    // An ordinary row.
    struct Entry {
        // What choosing the row does.
        struct Action {
            enum class Kind { show, quit, stop, start, none, addWidget };

            Kind kind = Kind::none;
            // The task's unique identifier, for stop and start.
            QString taskID;

            bool operator==(const Action& other) const = default;
        };

        QString label;
        // The key equivalent shown at the right end; may be empty.
        QString hotkey;
        std::optional<QString> iconName;
        // The icon's tint as 0xRRGGBB.
        std::optional<quint64> color;
        bool isTitle = false;
        Action action;

        bool operator==(const Entry& other) const = default;
    };

    Kind kind = Kind::separator;
    Entry row;
    // The running timer's task, for adjustStart and stopPast.
    QString taskID;
    // The timer's start in seconds since 1970-01-01 00:00:00 UTC, for adjustStart.
    double start = 0;

    static MenuEntry entry(const Entry& row) { return {Kind::entry, row, {}, 0}; }
    static MenuEntry search() { return {Kind::search, {}, {}, 0}; }
    static MenuEntry separator() { return {Kind::separator, {}, {}, 0}; }
    static MenuEntry adjustStart(const QString& taskID, double start) {
        return {Kind::adjustStart, {}, taskID, start};
    }
    static MenuEntry stopPast(const QString& taskID) { return {Kind::stopPast, {}, taskID, 0}; }

    static std::optional<MenuEntry> fromJson(const QJsonValue& json);
    QJsonValue toJson() const;
    // The menu as one JSON array: one unreadable row fails the whole list.
    static std::optional<QList<MenuEntry>> listFromJson(const QJsonValue& json);
    static QJsonValue listToJson(const QList<MenuEntry>& entries);

    bool operator==(const MenuEntry& other) const = default;
};
