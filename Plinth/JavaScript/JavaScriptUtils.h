#pragma once

#include "Plinth/JavaScript/ScriptValue.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// The "utils" object of a plug-in script: files inside the plug-in's folder, Base64, the
// plug-in's strings, the error log, Markdown to HTML and a synchronous JSON request. Scripts
// see exactly the invokable methods below; none of them throws into the script.
class JavaScriptUtils : public QObject {
    Q_OBJECT
public:
    JavaScriptUtils(const QString& appName, const QString& baseURL,
                    const QHash<QString, QString>& localization);

    Q_INVOKABLE void removeFile(const QString& path) const;
    Q_INVOKABLE bool fileExists(const QString& path) const;
    Q_INVOKABLE void writeToFile(const QString& path, const QString& content) const;
    // The file's text; invalid (undefined to scripts) when it cannot be read or is not UTF-8.
    Q_INVOKABLE QVariant contentsOfFile(const QString& path) const;
    Q_INVOKABLE QString base64Encode(const QString& text) const;
    Q_INVOKABLE QString base64Decode(const QString& text) const;
    Q_INVOKABLE QString localize(const QString& key) const;
    Q_INVOKABLE void log(const ScriptValue& value) const;
    Q_INVOKABLE QString markdownToHTML(const QString& markdown) const;
    // One HTTP exchange, waited for on the calling thread: {"statusCode", "result", "headers"},
    // or an empty object when `url` is no URL. Only http and https are spoken; anything else
    // answers like a host that cannot be reached.
    Q_INVOKABLE QVariantMap request(const QString& url, const QString& method, const QVariant& headers,
                                    const QVariant& parameters) const;

private:
    enum class Use { Read, Change };
    // The file `path` names inside the plug-in's folder, or nothing when the path is absolute
    // or, followed through symbolic links, would leave the folder.
    std::optional<QString> fileInFolder(const QString& path, Use use) const;

    QString m_appName;
    QString m_baseURL;
    QHash<QString, QString> m_localization;
};
