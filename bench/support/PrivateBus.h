#pragma once

class QProcess;

// Starts a session bus of the bench's own in `daemon` and points this process at it, so
// that no running Velt3 answers in the measured program's place. False, with a message on
// standard error, when the bus did not start.
bool startPrivateSessionBus(QProcess& daemon);
