#pragma once

#include <QtCore/QString>

// Where the maker's services are: settings of the build, all empty by default, so that a
// build made without them sends nothing anywhere.
namespace ServiceSettings {

// The maker's API host, ending in "/"; empty when the build names none.
QString apiHost();
// "analytics/piwik.php" on the API host; empty without a host.
QString analyticsEndpoint();
// Where crash reports go, and the program's secret for that service.
QString crashReportEndpoint();
QString crashReportAppSecret();

} // namespace ServiceSettings
