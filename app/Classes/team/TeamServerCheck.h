#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

// Asks an address whether a team server answers there, before anything of the user's is
// sent to it: an empty token refresh, which a team server refuses in its own words (a JSON
// object with status 400 or 401) and which costs no account a failed sign-in.
class TeamServerCheck {
public:
    enum class Outcome {
        teamServer,
        // No reply: the detail is the network's reason.
        notReachable,
        // The TLS handshake failed on the certificate: the detail names the problems and
        // the certificate.
        untrustedCertificate,
        // Something else answered: the detail is its HTTP status.
        notTeamServer,
    };
    struct Result {
        Outcome outcome = Outcome::notReachable;
        QString detail;
    };
    using Completion = std::function<void(const Result& result)>;

    static constexpr int timeoutMs = 15000;

    TeamServerCheck();
    // A check still running ends without calling its completion.
    ~TeamServerCheck();
    TeamServerCheck(const TeamServerCheck&) = delete;
    TeamServerCheck& operator=(const TeamServerCheck&) = delete;

    // `endpointURL` is a base URL ending in "/". One check at a time: a new one ends the
    // one before without its completion. The completion runs on the main thread.
    void check(const QString& endpointURL, Completion completion);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
