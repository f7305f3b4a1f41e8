#include "app/Classes/plugins/PluginDefinition.h"

#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QLocale>

namespace {

std::optional<QByteArray> readFile(const std::optional<QString>& folder, const QString& name) {
    if (!folder || !isPlainFileName(name))
        return std::nullopt;
    QFile file(QDir(*folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

class ManifestReader {
public:
    explicit ManifestReader(const QJsonObject& object) : m_object(object) {}

    QString error() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }

    QString string(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isString())
            fail(key, value.isUndefined() || value.isNull() ? "is missing" : "is not a string");
        return value.toString();
    }
    QString fileName(const char* key) {
        const QString name = string(key);
        if (!failed() && !isPlainFileName(name))
            fail(key, "is not a file name in the plug-in's folder");
        return name;
    }
    QUrl url(const char* key) {
        const QString text = string(key);
        const QUrl url(text, QUrl::StrictMode);
        if (!failed() && (text.isEmpty() || !url.isValid()))
            fail(key, "is not an address");
        return url;
    }
    std::optional<QUrl> optionalURL(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return url(key);
    }
    std::optional<bool> optionalBool(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isBool())
            fail(key, "is not true or false");
        return value.toBool();
    }
    void fail(const char* key, const char* reason) {
        if (!failed())
            m_error = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), QLatin1String(reason));
    }

private:
    QJsonObject m_object;
    QString m_error;
};

} // namespace

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

int compareVersions(const QString& left, const QString& right) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            const qsizetype startLeft = i;
            const qsizetype startRight = j;
            while (i < left.size() && left[i].isDigit())
                ++i;
            while (j < right.size() && right[j].isDigit())
                ++j;
            // Compared as digit texts without leading zeros, so that no run overflows.
            QStringView a = QStringView(left).mid(startLeft, i - startLeft);
            QStringView b = QStringView(right).mid(startRight, j - startRight);
            while (a.size() > 1 && a.front() == QLatin1Char('0'))
                a = a.mid(1);
            while (b.size() > 1 && b.front() == QLatin1Char('0'))
                b = b.mid(1);
            if (a.size() != b.size())
                return a.size() < b.size() ? -1 : 1;
            if (const int order = a.compare(b); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        if (left[i] != right[j])
            return left[i] < right[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < left.size())
        return 1;
    return j < right.size() ? -1 : 0;
}

QString PluginDefinition::typeName(PluginType type) {
    return type == PluginType::exportType ? QStringLiteral("export") : QStringLiteral("import");
}

std::optional<PluginDefinition> PluginDefinition::decode(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? parseError.errorString()
                     : QStringLiteral("the manifest is not an object");
        return std::nullopt;
    }
    ManifestReader reader(document.object());
    PluginDefinition definition;
    definition.veltMinVersion = reader.string("veltMinVersion");
    const QString type = reader.string("type");
    if (!reader.failed() && type != typeName(PluginType::exportType) &&
        type != typeName(PluginType::importType))
        reader.fail("type", "is neither \"export\" nor \"import\"");
    definition.type =
        type == typeName(PluginType::importType) ? PluginType::importType : PluginType::exportType;
    definition.id = reader.string("id");
    definition.name = reader.string("name");
    definition.summary = reader.string("summary");
    definition.author = reader.string("author");
    definition.authorUrl = reader.url("authorUrl");
    definition.icon = reader.optionalURL("icon");
    // An icon from the plug-in itself must lie in its folder; one on the web is fetched.
    if (!reader.failed() && definition.icon && definition.icon->isRelative() &&
        !isPlainFileName(definition.icon->toString()))
        reader.fail("icon", "is not a file name in the plug-in's folder");
    if (!reader.failed() && definition.icon && !definition.icon->isRelative() &&
        definition.icon->scheme() != QLatin1String("https") &&
        definition.icon->scheme() != QLatin1String("http"))
        reader.fail("icon", "is neither a web address nor a file name in the plug-in's folder");
    definition.version = reader.string("version");
    definition.scriptName = reader.fileName("scriptName");
    definition.scriptMain = reader.string("scriptMain");
    definition.scriptPreview = reader.string("scriptPreview");
    definition.formName = reader.fileName("formName");
    definition.localizationName = reader.fileName("localizationName");
    definition.isBuiltIn = reader.optionalBool("isBuiltIn");
    if (reader.failed()) {
        *error = reader.error();
        return std::nullopt;
    }
    return definition;
}

QString PluginDefinition::pluginLanguage() {
    const QLocale locale;
    if (locale.language() == QLocale::English || locale.language() == QLocale::German)
        return QLocale::languageToCode(locale.language());
    return QStringLiteral("en");
}

QHash<QString, QString> PluginDefinition::localizedStrings(const QString& language) const {
    const auto bytes = readFile(installedFolder, localizationName);
    if (!bytes)
        return {};
    const QJsonObject tables = QJsonDocument::fromJson(*bytes).object();
    const auto table = [&tables](const QString& code) -> std::optional<QHash<QString, QString>> {
        const QJsonValue value = tables.value(code);
        if (!value.isObject())
            return std::nullopt;
        QHash<QString, QString> texts;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                return std::nullopt;
            texts.insert(it.key(), it.value().toString());
        }
        return texts;
    };
    if (auto texts = table(language))
        return *texts;
    return table(QStringLiteral("en")).value_or(QHash<QString, QString>());
}

QString PluginDefinition::localizedText(const QString& text) const {
    return localizedStrings(pluginLanguage()).value(text, text);
}

std::optional<QString> PluginDefinition::scriptContent() const {
    const auto bytes = readFile(installedFolder, scriptName);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

QList<PluginFormDefinition> PluginDefinition::resolvedFormElements() const {
    const auto bytes = readFile(installedFolder, formName);
    if (!bytes)
        return {};
    QString error;
    auto elements = PluginFormDefinition::decodeList(*bytes, &error);
    if (!elements) {
        Logger::log(QStringLiteral("%1: %2").arg(id, error), __FILE__, "resolvedFormElements()", __LINE__,
                    true);
        return {};
    }
    return *elements;
}

bool PluginDefinition::isCompatible(const QString& appVersion) const {
    return compareVersions(appVersion, veltMinVersion) >= 0;
}
