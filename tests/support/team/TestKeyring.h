#pragma once

#include <QtCore/QString>

#include <atomic>

// A Secret Service of the test's own: gnome-keyring-daemon on the test program's private
// session bus (the program runs under dbus-run-session), its keyrings in a temporary folder,
// unlocked with a test password. One daemon serves the whole test program: it starts with
// the first keyring and ends with the program, since the keychain library keeps its session
// with the service for the life of the process. Each keyring starts empty: it deletes every
// item a test before it left. The daemon never starts when a Secret Service of another owner
// already answers on the bus, so a test run outside its private bus cannot reach the user's
// keyring.
class TestKeyring {
public:
    TestKeyring();
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    // Empty when the service answers with no items; otherwise why it does not.
    QString failure() const { return m_failure; }
    // Holds back every answer of the service until released, as a keyring does while it
    // waits for the user to unlock it; answers whether it could. The keyring's end releases.
    // Any thread may release.
    bool holdAnswers();
    void releaseAnswers();

private:
    QString m_failure;
    std::atomic_bool m_holding = false;
};
