#include "app/Classes/preferences/BroadcastController.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BroadcastClient.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Clock.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

// The next item follows a closed one after this pause.
constexpr int kNextItemDelayMs = 1000;

double secondsSince1970() {
    return double(Clock::now().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

BroadcastController::BroadcastController(BroadcastClient& client, DataModel& model, UserDefaults defaults,
                                         Presenter presenter)
    : m_client(client), m_model(model), m_defaults(std::move(defaults)), m_presenter(std::move(presenter)) {}

BroadcastController::~BroadcastController() = default;

void BroadcastController::checkForBroadcasts() {
    if (m_isBusy)
        return;
    const QString version = BundleVersionShortString();
    if (m_defaults.string(lastBroadcastCheckVersionKey) != version)
        m_defaults.set(lastBroadcastCheckTimeKey, 0.0);
    const double lastCheck = m_defaults.doubleValue(lastBroadcastCheckTimeKey).value_or(0);
    if (!(secondsSince1970() - lastCheck > checkInterval))
        return;
    const qint64 lastID = m_defaults.integer(lastBroadcastIDKey).value_or(0);
    m_isBusy = true;
    QPointer<BroadcastController> self(this);
    m_client.fetchBroadcasts(lastID, [self, version](const QList<Broadcast>& items) {
        if (!self)
            return;
        self->m_defaults.set(
            {{lastBroadcastCheckVersionKey, version}, {lastBroadcastCheckTimeKey, secondsSince1970()}});
        self->m_isBusy = false;
        self->m_currentBroadcasts.append(items);
        std::stable_sort(self->m_currentBroadcasts.begin(), self->m_currentBroadcasts.end(),
                         [](const Broadcast& a, const Broadcast& b) { return a.uniqueID > b.uniqueID; });
        self->showNextBroadcast();
    });
}

void BroadcastController::showNextBroadcast() {
    while (!m_currentBroadcasts.isEmpty()) {
        const Broadcast broadcast = m_currentBroadcasts.takeLast();
        ObjectContext* view = m_model.coreDataCoordinator().viewContext();
        const int projects = view ? view->count(FetchRequest(QStringLiteral("Project"))) : 0;
        if (projects == 0 && !broadcast.isImportant) {
            m_defaults.set(lastBroadcastIDKey, broadcast.uniqueID);
            continue;
        }
        QPointer<BroadcastController> self(this);
        // Without a window the item is dropped unread: the next check brings it back.
        m_presenter(broadcast, [self](qint64 identifier, bool readLater) {
            if (!self || readLater)
                return;
            self->m_defaults.set(lastBroadcastIDKey, identifier);
            MainQueue::asyncAfter(kNextItemDelayMs, [self] {
                if (self)
                    self->showNextBroadcast();
            });
        });
        return;
    }
}

void BroadcastController::reset() {
    m_defaults.set({{lastBroadcastIDKey, QVariant()},
                    {lastBroadcastCheckTimeKey, QVariant()},
                    {lastBroadcastCheckVersionKey, QVariant()}});
}
