#pragma once

#include "app/Classes/menubar/MenubarManager.h"
#include "app/SharedClasses/InterAppCommBridge.h"

#include <QtCore/QTimer>

// The manager's state, shared by its exchange with the helper and its figures.
struct MenubarManager::Private {
    DataModel& model;
    TimeTracker& timeTracker;
    UserActivityMonitor& activity;
    ApplicationControl& application;
    // The pending termination of a quit request.
    QTimer delayTimer;
    // Fires just past the next midnight: without a running timer nothing else tells the helper
    // that today's figures start again.
    QTimer dayWatch;
    std::unique_ptr<InterAppCommBridge> interAppCommBridge;
    std::unique_ptr<QObject> notificationObserver;
    QMetaObject::Connection wakeConnection;

    Private(DataModel& model, TimeTracker& timeTracker, UserActivityMonitor& activity,
            ApplicationControl& application)
        : model(model), timeTracker(timeTracker), activity(activity), application(application) {}
};
