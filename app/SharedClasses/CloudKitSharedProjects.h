#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The projects and tasks the widget can offer for starting a timer. Not comparable: a
// change of projects alone is no reason to save the shared record.
struct CloudKitSharedProjects {
    struct Task {
        QString uniqueID;
        QString name;
        quint32 color = 0;
        bool isTimed = true;
        bool isRecent = false;

        static std::optional<Task> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                            QString* error);
        QJsonValue toJson(const JSONEncoder& encoder) const;
    };
    struct Project {
        QString uniqueID;
        QString name;
        QList<Task> tasks;
        quint32 color = 0;
        std::optional<QString> categoryName;

        static std::optional<Project> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                               QString* error);
        QJsonValue toJson(const JSONEncoder& encoder) const;
    };

    QList<Project> projects;

    static std::optional<CloudKitSharedProjects> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                                          QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;
    // The bytes of toJson() as compact JSON, written straight: making thousands of tasks into
    // JSON objects first took five times as long, on the main thread.
    QByteArray compactJson() const;
};
