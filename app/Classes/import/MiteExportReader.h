#pragma once

#include "app/Classes/import/BasicImporter.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <utility>

// The elements of a mite export whose properties make a record, by kind.
enum class MiteRecordKind { customer, project, service, timeEntry };

// The text of each property element of a record, by the element's name. A record holds a
// few properties: a list searched in order costs less to fill than a hash table per record.
class MiteRawRecord {
public:
    bool isEmpty() const { return m_fields.isEmpty(); }
    bool contains(QStringView key) const { return find(key); }
    // The text under `key`, or none.
    const QString* find(QStringView key) const {
        for (const auto& field : m_fields) {
            // The keys are the reader's shared names: most are found by their address.
            if (field.first.constData() == key.data() || field.first == key)
                return &field.second;
        }
        return nullptr;
    }
    QString value(QStringView key, const QString& missing = QString()) const {
        const QString* found = find(key);
        return found ? *found : missing;
    }
    // Text of a property written again in the record is joined to what it holds.
    void append(const QString& key, QString&& text);

    bool operator==(const MiteRawRecord&) const = default;

private:
    static constexpr qsizetype kUsualFields = 8;
    QList<std::pair<QString, QString>> m_fields;
};

// The records read, by kind, in file order.
using MiteRawRecords = std::array<QList<MiteRawRecord>, 4>;

struct MiteExportReading {
    std::optional<ImportError> error;
    MiteRawRecords records;
};

// Reads the records of an export with the export's own rule: the text of every element goes
// to the record element opened last, under the name of the element opened last. A file of
// the plain form that exports have is read by `readPlainMiteExport`, several times faster
// than the XML reader; any other file by `readMiteExportWithXmlReader`, which also names the
// line and column of a fault.
MiteExportReading readMiteExport(const QByteArray& utf8);

// The records of a file of the plain form: an XML declaration, elements with ASCII names
// and attributes without references, text with the predefined entities and character
// references. None for anything else (comments, character data sections, processing
// instructions, document types, namespaces) and for every fault of the file.
std::optional<MiteRawRecords> readPlainMiteExport(QByteArrayView utf8);

MiteExportReading readMiteExportWithXmlReader(const QByteArray& utf8);
