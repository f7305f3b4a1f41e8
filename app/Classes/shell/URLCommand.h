#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

// What a URL of the program's scheme "velt://" asks for. The command is the URL's host,
// and for two commands its first path segment too ("velt://grandtotal/offer"); a query or
// a fragment never chooses one, so "velt://projects?next=login" only shows the projects.
enum class URLCommand {
    none,
    login,               // velt://login?code=…&state=… (the team server's sign-in callback)
    groupBackupDone,     // velt://group_backup_done
    projects,            // velt://projects/<category or project identifier>
    timeEntry,           // velt://time_entry/<record identifier>
    team,                // velt://team
    grandTotalOffer,     // velt://grandtotal/offer
    preferences,         // velt://preferences[/plugins]
    pluginAuthorization, // velt://export/lexoffice?code=…&state=…
};

// None for another scheme or for a command the program does not know.
URLCommand urlCommand(const QUrl& url);
