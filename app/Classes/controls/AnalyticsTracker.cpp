#include "app/Classes/controls/AnalyticsTracker.h"

#include "app/Classes/controls/AnalyticsClient.h"
#include "app/Classes/controls/ServiceSettings.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/Clock.h"

#include <QtCore/QSysInfo>

namespace {

// The system's version as its major and minor numbers ("12.0" for Debian 12).
QString systemVersion() {
    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
    return parts.value(0, QStringLiteral("0")) + QLatin1Char('.') + parts.value(1, QStringLiteral("0"));
}

} // namespace

AnalyticsTracker::AnalyticsTracker(DataModel& model, UserDefaults defaults,
                                   std::unique_ptr<AnalyticsClient> client)
    : m_model(model), m_defaults(std::move(defaults)), m_client(std::move(client)) {}

AnalyticsTracker::~AnalyticsTracker() = default;

std::unique_ptr<AnalyticsClient> AnalyticsTracker::makeClient() {
    AnalyticsClient::Configuration configuration;
    configuration.endpoint = ServiceSettings::analyticsEndpoint();
    configuration.siteID = QStringLiteral("3");
    configuration.dimensions = {{1, QStringLiteral("macOS ") + BundleVersionString()}, {3, systemVersion()}};
    configuration.dispatchIntervalSeconds = 300;
    return std::make_unique<AnalyticsClient>(configuration);
}

void AnalyticsTracker::track(const QStringList& path, const std::optional<QString>& onceKey,
                             double minimumInterval, bool always) {
    if (!m_trackingEnabled)
        return;
    if (onceKey) {
        if (m_defaults.boolValue(*onceKey).value_or(false))
            return;
        m_defaults.set(*onceKey, true);
    }
    if (!always) {
        const QString key = path.join(QLatin1Char('/'));
        const double now = double(Clock::now().toMSecsSinceEpoch()) / 1000.0;
        const double lastSent = m_defaults.doubleValue(key).value_or(0.0);
        if (now - minimumInterval < lastSent)
            return;
        m_defaults.set(key, now);
    }
    m_client->trackScreenView(QStringList{QStringLiteral("macOS")} + path);
}
