#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// One snapshot of the running timer (or its absence), today's figures and the recently
// tracked tasks, as the live-timer widget shows them.
struct TimerActivityWidgetViewData {
    enum class ColorScheme { light = 0, dark = 1, automatic = 2 };
    enum class DisplayMode { dynamicIsland = 0, liveActivity = 1, widget = 2 };

    struct Task {
        QString uniqueID;
        QString name;
        QString projectName;
        quint64 color = 0;

        friend bool operator==(const Task&, const Task&) = default;
        static std::optional<Task> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                            QString* error);
        QJsonValue toJson(const JSONEncoder& encoder) const;
    };

    QDateTime date;
    std::optional<QString> taskID;
    quint64 color = 0;
    // Absent while no timer runs.
    std::optional<QDateTime> timeStart;
    QString projectName;
    QString taskName;
    // Tracked today before the running timer's current stretch.
    double todayTotal = 0;
    double todayWorkingTime = 0;
    QUrl recordDeepLink;
    ColorScheme userColorScheme = ColorScheme::automatic;
    DisplayMode displayMode = DisplayMode::widget;
    QList<Task> lastTasks;

    friend bool operator==(const TimerActivityWidgetViewData&, const TimerActivityWidgetViewData&) = default;

    // Expected hours with at most one fraction digit, "8" or "7.5".
    QString workingHoursText() const;
    QString elapsedTimeText() const;
    // Today's total with the running stretch, up to `date` in widget mode and now otherwise.
    double dayTotal() const;

    static std::optional<TimerActivityWidgetViewData> fromJson(const QJsonValue& json,
                                                               const JSONDecoder& decoder, QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;

private:
    QDateTime referenceMoment() const;
    double elapsed() const;
};

size_t qHash(const TimerActivityWidgetViewData::Task& task, size_t seed = 0);
