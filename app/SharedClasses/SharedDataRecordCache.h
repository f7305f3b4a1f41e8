#pragma once

#include "platform/clouddb/CloudRecord.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QVariantMap>

#include <optional>

// The process's last known copy of the shared cloud record, kept in the user defaults
// under "SharedDataRecord" as the JSON of the whole document (its name, type, change tag
// and fields), compressed.
class SharedDataRecordCache {
public:
    explicit SharedDataRecordCache(UserDefaults defaults = UserDefaults::standard());

    // Absent until loaded or fetched.
    std::optional<CloudRecord> record;

    // Leaves `record` as it is when nothing readable is stored.
    void load();
    // Stores `record`, also when it is absent (read back as no record).
    void save();

    // The record's values; empty without a record.
    QVariantMap fields() const;
    // Sets the fields on the record in place; nothing without a record.
    void setFields(const QMap<QString, QByteArray>& values);

private:
    UserDefaults m_defaults;
};
