#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// An authorisation in the web browser that a plug-in's script began for an outside service.
// The service sends the browser back to "velt://export/lexoffice?code=…&state=…". Only the
// state of an authorisation that a script began here, and that has not come back yet, is
// taken, so a link from elsewhere cannot plant a code; the code is kept among the secrets
// of the plug-in that began it, under `codeKey()`.
class PluginAuthorization {
public:
    static QString codeKey() { return QStringLiteral("lexoffice_auth_code"); }

    // A new random state, handed out for `pluginID`. From any thread.
    static QString begin(const QString& pluginID);
    // Stores the callback's first "code" for the plug-in whose state the first "state" names
    // and answers that plug-in; none when the URL has no code or no state handed out here.
    // A state is used up by the first callback that names it.
    static std::optional<QString> finish(const QUrl& url);
};
