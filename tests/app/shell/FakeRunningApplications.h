#pragma once

#include "app/Classes/shell/RunningApplications.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

// The desktop's programs as a test sets them: which one is active, and what was brought back.
class FakeRunningApplications : public RunningApplications {
public:
    static Application thisProgram() { return {QCoreApplication::applicationPid(), 1}; }
    static Application editor() { return {4242, 2}; }

    std::optional<Application> activeApplication() const override { return active; }
    void activate(const Application& application) override {
        activated.append(application);
        active = application;
    }

    std::optional<Application> active;
    QList<Application> activated;
};
