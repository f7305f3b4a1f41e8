#include "app/Classes/team/TeamServerSetup.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamServerSettings.h"

#include "Plinth/Localization.h"

TeamServerSetup::TeamServerSetup(LocalPreferences& preferences, APIClient& client)
    : m_preferences(preferences), m_client(client) {}

TeamServerSetup::~TeamServerSetup() = default;

std::optional<QString> TeamServerSetup::refusal(const QString& address) {
    if (address.trimmed().isEmpty())
        return localized(QStringLiteral("TeamServerMissing"));
    if (!TeamServerSettings::acceptedEndpoint(address))
        return localized(QStringLiteral("TeamServerAddressRefused"));
    return std::nullopt;
}

void TeamServerSetup::use(const QString& typed,
                          std::function<void(const std::optional<QString>& problem)> done) {
    if (const std::optional<QString> refused = refusal(typed)) {
        done(refused);
        return;
    }
    const QString address = typed.trimmed();
    const std::optional<QString> endpoint = TeamServerSettings::acceptedEndpoint(address);
    std::weak_ptr<bool> alive = m_alive;
    m_check.check(*endpoint, [this, alive, address, endpoint = *endpoint,
                              done = std::move(done)](const TeamServerCheck::Result& result) {
        if (alive.expired())
            return;
        using Outcome = TeamServerCheck::Outcome;
        if (result.outcome == Outcome::teamServer) {
            m_preferences.setTeamServerURL(address);
            if (m_client.endpointURL() != endpoint)
                m_client.setEndpointURL(endpoint);
            done(std::nullopt);
            return;
        }
        const QString key = result.outcome == Outcome::notReachable ? QStringLiteral("TeamServerNotReachable")
                            : result.outcome == Outcome::untrustedCertificate
                                ? QStringLiteral("TeamServerUntrusted")
                                : QStringLiteral("TeamServerNotATeamServer");
        done(localized(key).arg(address, result.detail));
    });
}
