#include "Plinth/JavaScript/JavaScriptUtils.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/JavaScript/JavaScriptBridge.h"
#include "Plinth/Logger.h"
#include "Plinth/MarkdownToHTMLVisitor.h"

#include <JavaScriptCore/JavaScript.h>

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <cmath>

namespace {

constexpr int RequestTimeoutMs = 60000;

std::optional<QString> decodeUTF8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The text form of a query value: numbers as a script writes them (the shortest digits that
// read back as the same number, plain decimal from 1e-6 to 1e21), booleans as 1 or 0, text
// unchanged.
QString queryText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: {
        const double number = value.toDouble();
        const double magnitude = std::fabs(number);
        const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
        return QString::number(number, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

bool isPresent(const QVariant& value) {
    return value.isValid() && value.metaType().id() != QMetaType::Nullptr;
}

// Header names and values with line breaks would smuggle further header lines into the request.
bool isSafeHeaderText(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// Errors that only repeat the HTTP status are no failure of the exchange itself.
bool isTransportError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && (error < 201 || (error >= 301 && error < 401));
}

QVariantMap emptyResponse() {
    return {{QStringLiteral("statusCode"), 0},
            {QStringLiteral("result"), QString()},
            {QStringLiteral("headers"), QVariantMap()}};
}

} // namespace

JavaScriptUtils::JavaScriptUtils(const QString& appName, const QString& baseURL,
                                 const QHash<QString, QString>& localization)
    : m_appName(appName), m_baseURL(baseURL), m_localization(localization) {}

std::optional<QString> JavaScriptUtils::fileInFolder(const QString& path, Use use) const {
    if (path.contains(QLatin1String("..")) || QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString folder = QFileInfo(m_baseURL).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    const QString file = QDir::cleanPath(m_baseURL + QLatin1Char('/') + path);

    const QFileInfo info(file);
    QString real;
    if (info.exists()) {
        real = info.canonicalFilePath();
    } else if (info.isSymLink()) {
        // A dangling link would create its target wherever it points.
        return std::nullopt;
    } else {
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (parent.isEmpty())
            return file;
        real = parent + QLatin1Char('/') + info.fileName();
    }
    if (real == folder)
        return use == Use::Read ? std::optional<QString>(file) : std::nullopt;
    if (!real.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    return file;
}

void JavaScriptUtils::removeFile(const QString& path) const {
    const auto file = fileInFolder(path, Use::Change);
    if (!file)
        return;
    const QFileInfo info(*file);
    if (info.isDir() && !info.isSymLink())
        QDir(*file).removeRecursively();
    else
        QFile::remove(*file);
}

bool JavaScriptUtils::fileExists(const QString& path) const {
    const auto file = fileInFolder(path, Use::Read);
    return file && QFileInfo::exists(*file);
}

void JavaScriptUtils::writeToFile(const QString& path, const QString& content) const {
    const auto file = fileInFolder(path, Use::Change);
    if (!file)
        return;
    QSaveFile out(*file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(content.toUtf8());
    out.commit();
}

QVariant JavaScriptUtils::contentsOfFile(const QString& path) const {
    const auto file = fileInFolder(path, Use::Read);
    if (!file)
        return {};
    QFile in(*file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const auto text = decodeUTF8(in.readAll());
    return text ? QVariant(*text) : QVariant();
}

QString JavaScriptUtils::base64Encode(const QString& text) const {
    QStringEncoder encoder(QStringEncoder::Utf8);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return {};
    return QString::fromLatin1(bytes.toBase64());
}

QString JavaScriptUtils::base64Decode(const QString& text) const {
    const QByteArray encoded = text.toLatin1();
    if (encoded.size() % 4 != 0 || text.size() != encoded.size())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return decodeUTF8(*decoded).value_or(QString());
}

QString JavaScriptUtils::localize(const QString& key) const {
    return m_localization.value(key, key);
}

void JavaScriptUtils::log(const ScriptValue& value) const {
    QString text;
    JSContextRef context = value.context();
    const bool structured =
        value.isArray() || (value.isObject() && !JSValueIsDate(context, value.value()) &&
                            !JSObjectIsFunction(context, JSValueToObject(context, value.value(), nullptr)));
    if (structured) {
        if (JSStringRef json = JSValueCreateJSONString(context, value.value(), 0, nullptr)) {
            text = JavaScriptBridge::fromString(json);
            JSStringRelease(json);
        } else {
            text = value.toString();
        }
    } else {
        text = value.toString();
    }
    Logger::log(text, __FILE__, "log(_:)", __LINE__, true);
}

QString JavaScriptUtils::markdownToHTML(const QString& markdown) const {
    return MarkdownToHTMLVisitor::html(markdown);
}

QVariantMap JavaScriptUtils::request(const QString& url, const QString& method, const QVariant& headers,
                                     const QVariant& parameters) const {
    QUrl target(url, QUrl::StrictMode);
    if (!target.isValid())
        return {};
    const QString verb = method.toLower();
    if (verb == QLatin1String("get")) {
        QStringList items;
        if (isPresent(parameters)) {
            const QVariantMap map = parameters.toMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                items << QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '=' +
                                             QUrl::toPercentEncoding(queryText(it.value())));
        }
        target.setQuery(items.isEmpty() ? QString() : items.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    if (!target.isValid())
        return {};
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return emptyResponse();

    QNetworkRequest request(target);
    request.setTransferTimeout(RequestTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setPriority(QNetworkRequest::HighPriority);
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    request.setRawHeader("Accept", "application/json");

    QByteArray body;
    if (verb == QLatin1String("post") && isPresent(parameters)) {
        const int kind = parameters.metaType().id();
        if (kind == QMetaType::QVariantMap)
            body =
                QJsonDocument(QJsonObject::fromVariantMap(parameters.toMap())).toJson(QJsonDocument::Compact);
        else if (kind == QMetaType::QVariantList)
            body = QJsonDocument(QJsonArray::fromVariantList(parameters.toList()))
                       .toJson(QJsonDocument::Compact);
    }

    if (isPresent(headers)) {
        const QVariantMap map = headers.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QByteArray name = it.key().toUtf8();
            const QByteArray value = it.value().toString().toUtf8();
            if (!name.isEmpty() && isSafeHeaderText(name) && isSafeHeaderText(value))
                request.setRawHeader(name, value);
        }
    }
    request.setRawHeader("User-Agent", (m_appName + QLatin1Char('/') + BundleVersionShortString() +
                                        QStringLiteral(" JSPlugin/1.2"))
                                           .toUtf8());

    QNetworkAccessManager manager;
    // Methods other than GET and HEAD state their (possibly empty) body's length, so that
    // servers do not wait for a body that never comes.
    const bool bodiless = verb == QLatin1String("get") || verb == QLatin1String("head");
    QNetworkReply* reply = bodiless ? manager.sendCustomRequest(request, method.toUtf8())
                                    : manager.sendCustomRequest(request, method.toUtf8(), body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    QVariantMap response = emptyResponse();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        QVariantMap fields;
        for (const auto& [name, value] : reply->rawHeaderPairs())
            fields.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        response.insert(QStringLiteral("statusCode"), status.toInt());
        response.insert(QStringLiteral("headers"), fields);
        const QByteArray data = reply->readAll();
        if (!data.isEmpty())
            response.insert(QStringLiteral("result"), decodeUTF8(data).value_or(QString()));
        else if (isTransportError(reply->error()))
            Logger::log(reply->errorString(), __FILE__, "request(_:_:_:_:)", __LINE__, true);
    }
    reply->deleteLater();
    return response;
}
