#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

class APIClient;
class TeamSession;

// How often the team push poll asks, and the longest it waits after failures.
struct TeamPushPollIntervals {
    int pollMs = 30000;
    int longestMs = 15 * 60000;
};

// Stands in for the team server's pushes, which reach no Linux desktop: while a member is
// signed in it asks the server's push end point, every `pollMs`, for the revision of the
// team's data. A revision that is neither the one this program last synced to nor one it
// announced already is a change made elsewhere: it is handed on as a push would bring it,
// with the token of the sync that wrote it, so that the program's own syncs start nothing.
// A failed poll waits twice as long as the one before, up to `longestMs`; an answer brings
// back the usual wait. Signing out stops it. Main thread only.
class TeamPushPoll : public EventProtocol {
public:
    enum class Event : quint64 {
        // After each poll; data: true when the server answered with a revision.
        polled = 0,
    };
    using Intervals = TeamPushPollIntervals;
    using Notify = std::function<void(const QVariantMap& userInfo)>;

    static QString endPoint() { return QStringLiteral("v1/push"); }

    // Both outlive the poll.
    TeamPushPoll(APIClient& apiClient, TeamSession& teamSession, Notify notify, Intervals intervals = {});
    ~TeamPushPoll() override;

    // From now on polls while a member is signed in, the first time one wait after now.
    void start();
    bool isPolling() const;
    // The wait before the next poll.
    int waitMs() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
