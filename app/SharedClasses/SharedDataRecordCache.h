#pragma once

#include "platform/clouddb/CloudRecord.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QVariantMap>

#include <optional>

// The process's last known copy of the shared cloud record, kept under "SharedDataRecord"
// as the JSON of the whole document (its name, type, change tag and fields), compressed.
// It lists every task, so it lives in a companion domain of the given defaults: every other
// preference is read and written in the main file without it.
class SharedDataRecordCache {
public:
    explicit SharedDataRecordCache(const UserDefaults& defaults = UserDefaults::standard());
    // Where the record is kept for `defaults`.
    static UserDefaults domain(const UserDefaults& defaults);

    // Absent until loaded or fetched.
    std::optional<CloudRecord> record;

    // Leaves `record` as it is when nothing readable is stored. Without a copy of its own, the
    // one an earlier version kept in the main domain is read.
    void load();
    // Stores `record`, also when it is absent (read back as no record), and drops the main
    // domain's earlier copy.
    void save();

    // The record's values; empty without a record.
    QVariantMap fields() const;
    // Sets the fields on the record in place; nothing without a record.
    void setFields(const QMap<QString, QByteArray>& values);

private:
    UserDefaults m_defaults;
    UserDefaults m_mainDefaults;
};
