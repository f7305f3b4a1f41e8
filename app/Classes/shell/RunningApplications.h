#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <memory>
#include <optional>

// The desktop's programs as far as the detached dialogs need them: which one the user is
// working in, and bringing it to the front again after a dialog.
class RunningApplications {
public:
    // A program by its active window; programs are told apart by their process.
    struct Application {
        qint64 processID = 0;
        quint32 window = 0;
        bool operator==(const Application& other) const = default;
    };

    virtual ~RunningApplications() = default;

    // The program whose window is active; none when the desktop does not say.
    virtual std::optional<Application> activeApplication() const = 0;
    virtual void activate(const Application& application) = 0;

    // A window that names no process counts as another program's.
    static bool isThisProgram(const Application& application);

    // The X server's active window and the window manager's activation on the display of
    // that name; without one (another platform, no server) no program is ever active.
    static std::unique_ptr<RunningApplications> desktop(const QByteArray& displayName);
    // The same on the program's own display.
    static std::unique_ptr<RunningApplications> desktop();
};
