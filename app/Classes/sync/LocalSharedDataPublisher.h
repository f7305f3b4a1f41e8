#pragma once

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class DataModel;
class SharedDataCoordinatorApp;
class TimeTracker;

// Keeps the local copy of the shared record, which the widgets read while cloud sync is off,
// in step with the store when no sync chain writes it: after every save, every timer start and
// stop and when the day changes, a burst of them making one write. While cloud sync is on the
// chain's pull and push own the copy, and this stays out of their way. Main thread only.
class LocalSharedDataPublisher : public QObject {
public:
    LocalSharedDataPublisher(SharedDataCoordinatorApp& shared, DataModel& model, TimeTracker& tracker);
    ~LocalSharedDataPublisher() override;

    // Publishes soon and follows the store from then on; with the store loaded.
    void start();

private:
    void schedule();
    void publish();
    void watchTheDay();

    SharedDataCoordinatorApp& m_shared;
    DataModel& m_model;
    TimeTracker& m_tracker;
    int m_saveObserverToken = 0;
    QTimer m_burst;
    QTimer m_dayWatch;
    QDate m_publishedDay;
};
