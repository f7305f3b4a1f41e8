#pragma once

#include <QtCore/QObject>

class QSocketNotifier;

// Turns the signals that end a program from outside (SIGTERM at logout or shutdown, SIGHUP
// when its terminal goes, SIGINT for Ctrl+C) into `received` on the main thread, so that
// the program can save before it ends. One at a time per process; the destructor puts the
// default handling back.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    TerminationSignals();
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
