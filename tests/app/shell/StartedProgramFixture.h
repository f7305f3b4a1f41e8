#pragma once

#include "WorldFixture.h"

#include "app/Classes/shell/AppDelegate.h"
#include "support/TestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <memory>

// The program's own delegate over the fixture's world, started as the program starts it; its
// alerts and windows go with each test.
class StartedProgramFixture : public WorldFixture {
protected:
    // On the world made so far; true once the start-up has completed.
    bool startProgram() {
        program = std::make_unique<AppDelegate>(*world);
        program->setTerminationHandlerForTesting([](bool) {});
        program->applicationWillFinishLaunching();
        program->initializeModels();
        return TestSupport::waitUntil([&] { return program->hasCompletedStartUp(); });
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
        program.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        TestSupport::spinFor(10);
        WorldFixture::TearDown();
    }

    std::unique_ptr<AppDelegate> program;
};
