#pragma once

#include "app/Classes/preferences/Broadcast.h"

#include "platform/defaults/UserDefaults.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>

class BroadcastClient;
class DataModel;

// Asks for news at most once a day (and at once after an update of the program) and shows
// each new item once, smallest identifier first. A user without projects is spared ordinary
// items: they count as read unseen.
class BroadcastController : public QObject {
public:
    static constexpr double checkInterval = 86'400;
    static inline const QString lastBroadcastIDKey = QStringLiteral("lastBroadcastIDKey");
    static inline const QString lastBroadcastCheckTimeKey = QStringLiteral("lastBroadcastCheckKey");
    static inline const QString lastBroadcastCheckVersionKey = QStringLiteral("lastBroadcastCheckVersionKey");

    // Called with (identifier, read later) when the user closes or puts off the item.
    using Done = std::function<void(qint64 identifier, bool readLater)>;
    // Shows the item over the main window; false when there is none to show it over.
    using Presenter = std::function<bool(const Broadcast& broadcast, Done done)>;

    BroadcastController(BroadcastClient& client, DataModel& model, UserDefaults defaults,
                        Presenter presenter);
    ~BroadcastController() override;

    void checkForBroadcasts();
    void showNextBroadcast();
    // Forgets what was read and when it last asked: the next check asks at once, from 0.
    void reset();
    bool isBusy() const { return m_isBusy; }
    qsizetype pendingCount() const { return m_currentBroadcasts.size(); }

private:
    BroadcastClient& m_client;
    DataModel& m_model;
    UserDefaults m_defaults;
    Presenter m_presenter;
    // Largest identifier first: the next to show is the last.
    QList<Broadcast> m_currentBroadcasts;
    bool m_isBusy = false;
};
