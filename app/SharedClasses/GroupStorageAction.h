#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

// The one request or answer in the group suite's "action" slot. The helper asks to start,
// stop or move a timer, to open or quit the main application, or for menu entries; the main
// application answers with `none`, `requestMenuEntries` (entries are written) or asks the
// helper to open its menu.
struct GroupStorageAction {
    enum class Kind {
        none,
        openMenu,
        openVelt,
        quitVelt,
        requestMenuEntries,
        stopTimer,
        adjustTimer,
        startTimer
    };

    Kind kind = Kind::none;
    // The task's unique identifier, for stopTimer, adjustTimer and startTimer.
    QString taskID;
    // Seconds from now (stopTimer) or from the timer's start (adjustTimer); negative lies
    // in the past.
    double delta = 0;

    static GroupStorageAction stopTimer(const QString& taskID, double delta) {
        return {Kind::stopTimer, taskID, delta};
    }
    static GroupStorageAction adjustTimer(const QString& taskID, double delta) {
        return {Kind::adjustTimer, taskID, delta};
    }
    static GroupStorageAction startTimer(const QString& taskID) { return {Kind::startTimer, taskID, 0}; }

    // The case with its values, as the log shows it: "stopTimer(taskID: T-1, delta: -300)".
    QString description() const;

    // None for anything but exactly one known case with the members it needs.
    static std::optional<GroupStorageAction> fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

    bool operator==(const GroupStorageAction& other) const = default;
};
