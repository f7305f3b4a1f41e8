#include "app/Classes/shell/URLCommand.h"

#include <QtCore/QStringList>

namespace {

QStringList pathSegments(const QUrl& url) {
    return url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

URLCommand urlCommand(const QUrl& url) {
    if (!url.isValid() || url.scheme().compare(QLatin1String("velt"), Qt::CaseInsensitive) != 0)
        return URLCommand::none;
    const QString host = url.host(); // hosts are compared in lower case
    const QStringList path = pathSegments(url);
    const QString first = path.value(0);
    if (host == QLatin1String("login"))
        return URLCommand::login;
    if (host == QLatin1String("group_backup_done"))
        return URLCommand::groupBackupDone;
    if (host == QLatin1String("projects"))
        return URLCommand::projects;
    if (host == QLatin1String("time_entry"))
        return URLCommand::timeEntry;
    if (host == QLatin1String("team"))
        return URLCommand::team;
    if (host == QLatin1String("grandtotal") && first == QLatin1String("offer"))
        return URLCommand::grandTotalOffer;
    if (host == QLatin1String("preferences"))
        return URLCommand::preferences;
    if (host == QLatin1String("export") && first == QLatin1String("lexoffice"))
        return URLCommand::pluginAuthorization;
    return URLCommand::none;
}
