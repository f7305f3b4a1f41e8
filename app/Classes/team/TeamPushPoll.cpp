#include "app/Classes/team/TeamPushPoll.h"

#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"

#include <QtCore/QTimer>

#include <algorithm>

struct TeamPushPoll::Private {
    Private(TeamPushPoll& poll, APIClient& apiClient, TeamSession& teamSession, Notify notify,
            Intervals intervals)
        : poll(poll), apiClient(apiClient), teamSession(teamSession), notify(std::move(notify)),
          intervals(intervals), waitMs(intervals.pollMs) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &receiver, [this] { ask(); });
    }

    void sessionChanged() {
        const bool signedIn = teamSession.member().has_value();
        if (signedIn == polling)
            return;
        polling = signedIn;
        waitMs = intervals.pollMs;
        announced.reset();
        // An answer to a poll from before the change is of no use any more.
        life = std::make_shared<int>(0);
        if (polling)
            timer.start(waitMs);
        else
            timer.stop();
    }

    void ask() {
        std::weak_ptr<int> asked = life;
        apiClient.requestServer(endPoint(), APIClient::HTTPMethod::GET, std::nullopt, {},
                                [this, asked](int status, const std::optional<QJsonObject>& reply) {
                                    if (asked.lock())
                                        answered(status, reply);
                                });
    }

    void answered(int status, const std::optional<QJsonObject>& reply) {
        const QJsonValue revision = reply ? reply->value(QLatin1String("revision")) : QJsonValue();
        const bool ok = status == 200 && revision.isString();
        if (ok) {
            waitMs = intervals.pollMs;
            if (revision.toString() != teamSession.clientRevision() && revision.toString() != announced) {
                announced = revision.toString();
                const QJsonValue token = reply->value(QLatin1String("sync_token"));
                // A change without a token (made on the server's own pages) is nobody's sync.
                notify({{QStringLiteral("sync_token"), token.isString() ? token.toString() : QString()}});
            }
        } else {
            waitMs = std::min(waitMs * 2, intervals.longestMs);
        }
        if (polling)
            timer.start(waitMs);
        poll.performAction(Event::polled, ok);
    }

    TeamPushPoll& poll;
    APIClient& apiClient;
    TeamSession& teamSession;
    Notify notify;
    Intervals intervals;
    int waitMs;
    bool polling = false;
    std::optional<QString> announced;
    QTimer timer;
    QObject receiver;
    // Replaced at each sign-in and sign-out, and gone with the poll.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

TeamPushPoll::TeamPushPoll(APIClient& apiClient, TeamSession& teamSession, Notify notify, Intervals intervals)
    : d(std::make_unique<Private>(*this, apiClient, teamSession, std::move(notify), intervals)) {}

TeamPushPoll::~TeamPushPoll() = default;

void TeamPushPoll::start() {
    d->teamSession.removeObserver(&d->receiver);
    d->teamSession.addObserver(
        &d->receiver, [this](EventProtocol*, const QVariant&) { d->sessionChanged(); },
        TeamSession::Event::memberChanged);
    d->sessionChanged();
}

bool TeamPushPoll::isPolling() const {
    return d->polling;
}

int TeamPushPoll::waitMs() const {
    return d->waitMs;
}
