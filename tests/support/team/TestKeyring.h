#pragma once

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

// A Secret Service of the test's own: gnome-keyring-daemon on the test's private session
// bus (the test program runs under dbus-run-session), its keyrings in a temporary folder,
// unlocked with a test password. It never starts when a Secret Service already answers on
// the bus, so a test run outside its private bus cannot reach the user's keyring.
class TestKeyring {
public:
    TestKeyring();
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    // Empty when the service answers; otherwise why it does not.
    QString failure() const { return m_failure; }

private:
    QTemporaryDir m_home;
    QProcess m_daemon;
    QString m_failure;
};
