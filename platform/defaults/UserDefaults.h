#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// A defaults domain: one INI file of typed values. Every call reads or writes the file
// through its own settings object, so instances may be used from any thread, and a write
// reaches the file before the call returns.
//
// An INI file keeps booleans, numbers and texts as text; a read asks for a kind and takes
// a stored value only when it reads as that kind. Dates, data and dictionaries keep their
// kind in the file.
class UserDefaults {
public:
    explicit UserDefaults(const QString& iniPath);

    // The main application's own domain, "example.velt.Velt3.ini" in the XDG config folder.
    static UserDefaults standard();

    QString path() const { return m_path; }
    // The domain of the file beside this one, "<this file's name>.<name>.ini": for a large
    // value, since every first read of a domain parses its whole file and every write
    // rewrites it.
    UserDefaults companion(const QString& name) const;

    bool contains(const QString& key) const;
    // The value as stored, or an invalid variant when the key is missing.
    QVariant object(const QString& key) const;

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    // Numbers and booleans read as their text; dates, data and dictionaries as nothing.
    std::optional<QString> string(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Several keys in one write of the file, none when each already holds its value; an
    // invalid value removes its key.
    void set(const QVariantMap& values);

private:
    QString m_path;
};
