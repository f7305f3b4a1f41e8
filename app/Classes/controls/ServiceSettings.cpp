#include "app/Classes/controls/ServiceSettings.h"

namespace ServiceSettings {

QString apiHost() {
    QString host = QStringLiteral(VELT_API_HOST);
    if (!host.isEmpty() && !host.endsWith(QLatin1Char('/')))
        host.append(QLatin1Char('/'));
    return host;
}

QString analyticsEndpoint() {
    const QString host = apiHost();
    return host.isEmpty() ? QString() : host + QStringLiteral("analytics/piwik.php");
}

QString crashReportEndpoint() {
    return QStringLiteral(VELT_CRASH_REPORT_URL);
}

QString crashReportAppSecret() {
    return QStringLiteral(VELT_CRASH_REPORT_APP_SECRET);
}

} // namespace ServiceSettings
