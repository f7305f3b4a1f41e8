#pragma once

// What the menu-bar manager asks of the running main application, which the shell provides.
class ApplicationControl {
public:
    virtual ~ApplicationControl() = default;
    // Brings the application to the front with its main window, when it has one.
    virtual void showMainWindow() = 0;
    // Quits the normal way: the application may still ask first while a timer runs.
    virtual void terminate() = 0;
};
