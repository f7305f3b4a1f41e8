#include "app/Classes/dashboards/DashboardModelProtocol.h"

#include "app/Classes/dashboards/DashboardComputation.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"

#include <QtCore/QPointer>

DashboardModelProtocol::DashboardModelProtocol(DataModel& model, QString entityID, bool showRevenue)
    : m_model(model), m_entityID(std::move(entityID)), m_showRevenue(showRevenue) {}

DashboardModelProtocol::~DashboardModelProtocol() = default;

void DashboardModelProtocol::setShowRevenue(bool showRevenue) {
    m_showRevenue = showRevenue;
    start(Kind::all, 0);
}

void DashboardModelProtocol::setProgressMonthState(int state) {
    const int previous = m_progressMonthState;
    m_progressMonthState = std::max(state, 0);
    const int direction = m_progressMonthState < previous ? 1 : -1;
    // A paging step starts from the published record; while a full computation is still out,
    // that record is stale, so the step recomputes everything instead.
    start(m_pendingAll ? Kind::all : Kind::progressPeriods, direction);
}

void DashboardModelProtocol::reloadAll() {
    start(Kind::all, 0);
}

void DashboardModelProtocol::start(Kind kind, int direction) {
    if (m_deleted)
        return;
    DashboardRequest request;
    request.showRevenue = m_showRevenue;
    request.progressMonthState = m_progressMonthState;
    request.progressMonthDirection = direction;
    request.now = Clock::now();
    request.palette = DashboardPalette::current();
    request.formatter = std::make_shared<const DashboardFormatter>(ModelEnvironment::formatter());
    std::shared_ptr<DashboardComputation> computation = makeComputation(m_entityID, std::move(request));

    const quint64 generation = ++m_generation;
    if (kind == Kind::all)
        m_pendingAll = generation;
    ++m_running;
    QPointer<DashboardModelProtocol> self(this);
    computation->setTitleReady([self, generation](const DashboardData& data) {
        MainQueue::async([self, generation, data] {
            if (self)
                self->publishTitle(generation, data);
        });
    });
    const std::weak_ptr<bool> alive = m_alive;
    const DashboardData published = m_data;
    const bool identified = !m_entityID.isEmpty();
    auto outcome = std::make_shared<Outcome>(Outcome::failed);
    // The figures are read from the store: a record changed a moment ago, whose own save is
    // still to come, must be there.
    m_model.coreDataCoordinator().saveViewContext(
        [self, generation, alive, kind, published, computation, identified, outcome] {
            if (!self)
                return;
            // The result is handed over once the task's context has saved (the caches the figures
            // filled), so that nothing of the task is still under way when the model has its
            // answer. A store that runs no task at all still calls the completion: the outcome
            // stays failed.
            self->m_model.coreDataCoordinator().performBackgroundTask(
                [alive, kind, published, computation, identified, outcome](ObjectContext* context) {
                    if (alive.expired() || !context || !identified)
                        return;
                    const bool found = kind == Kind::all
                                           ? computation->reloadAll(*context)
                                           : computation->reloadProgressPeriods(*context, published);
                    *outcome = found ? Outcome::computed : Outcome::entityGone;
                },
                [self, generation, computation, outcome] {
                    if (self)
                        self->finish(generation, *outcome, computation->internalData());
                });
        });
}

void DashboardModelProtocol::publishTitle(quint64 generation, const DashboardData& data) {
    if (generation != m_generation)
        return;
    m_data.title = data.title;
    m_data.color = data.color;
    performAction(Event::dataChanged);
}

void DashboardModelProtocol::finish(quint64 generation, Outcome outcome, const DashboardData& data) {
    --m_running;
    if (generation == m_pendingAll)
        m_pendingAll = 0;
    switch (outcome) {
    case Outcome::entityGone:
        if (!m_deleted) {
            m_deleted = true;
            performAction(Event::entityDeleted);
        }
        return;
    case Outcome::failed:
        if (generation == m_generation && !m_deleted)
            performAction(Event::computationFailed);
        return;
    case Outcome::computed:
        break;
    }
    if (generation != m_generation || m_deleted)
        return;
    m_data = data;
    performAction(Event::dataChanged);
}
