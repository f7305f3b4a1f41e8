#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class DataModel;
class EventProtocol;
class TimeTracker;

// The user's hook: an executable "hook" in the program's configuration folder, run as
// `hook <handler> <identifier>` when a timer starts, stops or times out and when a project's
// or task's completion changes. Whether it exists is decided once, at set-up; a hook that
// another user owns, or that group or others may write, is never run. Every run is apart
// from the others and from the program: its output is dropped, and it is stopped after
// 60 s. A hook that reports a missing handler (exit 64) alerts once per session; other
// failures are logged.
class HookScript : public QObject {
    Q_OBJECT
public:
    static constexpr int missingHandlerExitCode = 64;
    static constexpr int timeLimitMilliseconds = 60'000;
    // "$XDG_CONFIG_HOME/Velt3/hook".
    static QString defaultPath();

    // `alert` shows the missing-handler message.
    HookScript(QString path, std::function<void(const QString& message)> alert, QObject* parent = nullptr);

    // Looks for the hook and, when it may run, follows the tracker's and the model's events.
    // Answers whether it will run.
    bool setUp(DataModel& model, TimeTracker& tracker);
    void call(const QString& handler, const QString& identifier);
    // Runs still going.
    int running() const { return m_running; }

private:
    void timerStarted(EventProtocol* sender, const QVariant& data);
    void timerStopped(EventProtocol* sender, const QVariant& data);
    void timeoutDetected(EventProtocol* sender, const QVariant& data);
    void completionChanged(EventProtocol* sender, const QVariant& data);

    QString m_path;
    std::function<void(const QString&)> m_alert;
    DataModel* m_model = nullptr;
    bool m_found = false;
    bool m_alerted = false;
    int m_running = 0;
};
