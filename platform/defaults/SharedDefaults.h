#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// A defaults domain that several processes use at once: one INI file in the program's own
// form. Every read takes the file as it is on disk; every write takes an exclusive lock on
// "<file>.lock", reads the file, changes the one key and replaces the file whole, so that
// two processes writing at the same time keep each other's keys and a reader never sees
// half a file. Instances may be used from any thread.
//
// Booleans and numbers are stored as their text and read by the rules of DefaultsValue;
// data is stored as "@Base64(...)" and reads only as data.
class SharedDefaults {
public:
    explicit SharedDefaults(QString iniPath);

    QString path() const { return m_path; }

    // The value as stored: a text, or data; an invalid variant when the key is missing.
    QVariant object(const QString& key) const;
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;

    // Stores a boolean, a finite number, a text or data. False when the value is of another
    // kind or the file could not be written; the file is then left as it was.
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);

private:
    bool change(const QString& key, const std::optional<QVariant>& value);

    QString m_path;
};
