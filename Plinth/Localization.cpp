#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>

#include <mutex>

namespace {

QString tablePath(const QString& root, const QString& language) {
    return root + QStringLiteral("/") + language + QStringLiteral(".lproj/Localizable.json");
}

// The user's preferred languages as folder names ("de", "en"), best first, ending
// with the development language so that an untranslated key still finds English.
QStringList preferredLanguages() {
    QStringList languages;
    const QStringList ui = QLocale().uiLanguages();
    for (const QString& tag : ui) {
        const QString language = tag.section(QLatin1Char('-'), 0, 0).toLower();
        if (!language.isEmpty() && !languages.contains(language))
            languages << language;
    }
    if (!languages.contains(QStringLiteral("en")))
        languages << QStringLiteral("en");
    return languages;
}

} // namespace

Bundle::Bundle(const QString& resourceRoot) : m_root(resourceRoot) {}

const Bundle& Bundle::main() {
    static const Bundle bundle(QStringLiteral(":/Velt3"));
    return bundle;
}

const Bundle& Bundle::plinth() {
    static const Bundle& bundle = library(QStringLiteral("Socle_Plinth"));
    return bundle;
}

const Bundle& Bundle::library(const QString& name) {
    static std::mutex mutex;
    // Never destroyed: references handed out stay valid until the process ends.
    static auto* bundles = new QHash<QString, const Bundle*>;
    std::lock_guard lock(mutex);
    if (const Bundle* bundle = bundles->value(name))
        return *bundle;
    const auto* bundle = new Bundle(QStringLiteral(":/") + name + QStringLiteral(".bundle"));
    if (!bundle->exists())
        qFatal("unable to find bundle named %s", qPrintable(name));
    bundles->insert(name, bundle);
    return *bundle;
}

bool Bundle::exists() const {
    return QDir(m_root).exists();
}

QString Bundle::pathForResource(const QString& name) const {
    const QString path = m_root + QStringLiteral("/") + name;
    return QFile::exists(path) ? path : QString();
}

QString Bundle::localizedString(const QString& key) const {
    if (key.isEmpty())
        return key;
    return table().value(key, key);
}

void Bundle::loadStrings() const {
    table();
}

const QHash<QString, QString>& Bundle::table() const {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (m_loaded)
        return m_table;
    m_loaded = true;
    for (const QString& language : preferredLanguages()) {
        QFile file(tablePath(m_root, language));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            m_table.insert(it.key(), it.value().toString());
        break;
    }
    return m_table;
}

QString localized(const QString& key) {
    return Bundle::main().localizedString(key);
}

QString localizedCount(const QString& key, double count) {
    if (count == 1) {
        const QString one = key + QStringLiteral("One");
        if (const QString text = localized(one); text != one)
            return text;
    }
    return localized(key);
}

QString localizedFrom(const QString& key, const Bundle& bundle) {
    return bundle.localizedString(key);
}
