#pragma once

#include "app/Classes/dashboards/DashboardData.h"

#include "Plinth/EventProtocol.h"

#include <QtCore/QObject>

#include <memory>

class DashboardComputation;
class DataModel;
struct DashboardRequest;

// A dashboard model: computes the record of one project or category in background tasks of
// the store and publishes it on the main thread. Writing `showRevenue` recomputes all of
// it, writing `progressMonthState` the period bars alone. Only the newest request publishes:
// a result that a later request superseded is dropped, so an older figure never replaces a
// newer one. Main thread only.
class DashboardModelProtocol : public QObject, public EventProtocol {
public:
    enum class Event : quint64 {
        // `data` was replaced (the early title included).
        dataChanged = 0,
        // The entity is gone from the store; nothing was published.
        entityDeleted = 1,
        // A computation could not look for the entity (the store gave its task no context,
        // or the entity has no identifier to find it by); nothing was published.
        computationFailed = 2,
    };

    ~DashboardModelProtocol() override;

    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue);
    const DashboardData& data() const { return m_data; }
    int progressMonthState() const { return m_progressMonthState; }
    // Negative values store 0.
    void setProgressMonthState(int state);
    // Whether a computation has not come back yet.
    bool isComputing() const { return m_running > 0; }

protected:
    DashboardModelProtocol(DataModel& model, QString entityID, bool showRevenue);

    // The computation of the model's kind for the request.
    virtual std::unique_ptr<DashboardComputation> makeComputation(const QString& entityID,
                                                                  DashboardRequest request) const = 0;
    // The first full computation; the subclass calls it once it is made.
    void reloadAll();

private:
    enum class Kind { all, progressPeriods };
    // What a computation came back with; failed until its task has looked for the entity.
    enum class Outcome { failed, computed, entityGone };
    void start(Kind kind, int direction);
    void publishTitle(quint64 generation, const DashboardData& data);
    void finish(quint64 generation, Outcome outcome, const DashboardData& data);

    DataModel& m_model;
    const QString m_entityID;
    bool m_showRevenue = false;
    DashboardData m_data;
    int m_progressMonthState = 0;
    quint64 m_generation = 0;
    // The full computation that has not come back yet; 0 for none.
    quint64 m_pendingAll = 0;
    int m_running = 0;
    bool m_deleted = false;
    // Background tasks that start after the model is gone do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
