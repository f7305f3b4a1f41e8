#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

// A folder of resources compiled into the program: string tables per language
// ("<root>/<language>.lproj/Localizable.json", a JSON object from key to text) and images.
class Bundle {
public:
    explicit Bundle(const QString& resourceRoot);

    // The application's own resources (":/Velt3").
    static const Bundle& main();
    // The foundation library's resources (":/Socle_Plinth.bundle"); a build without them stops.
    static const Bundle& plinth();
    // A library's own resources (":/<name>.bundle"), kept for the life of the process; a build
    // without them stops with "unable to find bundle named <name>".
    static const Bundle& library(const QString& name);

    bool exists() const;
    // Path of a resource inside the bundle, empty when the bundle lacks it.
    QString pathForResource(const QString& name) const;
    // The text for `key` in the default table of the current language; the key itself when missing.
    QString localizedString(const QString& key) const;
    // Reads the string table of the current language now, on any thread, so that the first
    // text looked up later finds it read.
    void loadStrings() const;

private:
    const QHash<QString, QString>& table() const;

    QString m_root;
    mutable QHash<QString, QString> m_table;
    mutable bool m_loaded = false;
};

// The key looked up in the application's default table; a missing key shows the key.
QString localized(const QString& key);
// The text of `key` for `count` things: that of the key with "One" appended when there is
// exactly one and the table has such a text, so that one reads "1 row" and not "1 rows".
QString localizedCount(const QString& key, double count);
QString localizedFrom(const QString& key, const Bundle& bundle);
