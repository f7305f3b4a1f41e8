#pragma once

#include "app/Classes/export/BaseExporter.h"

#include <QtCore/QJsonObject>

// The export rows as JSON objects: durations in minutes, distances in kilometres, money in
// the synced preferences' currency. Plug-in scripts receive the same objects.
class JSONExporter : public BaseExporter {
public:
    using BaseExporter::BaseExporter;

    QList<QJsonObject> exportDictionaries(const QList<ATaskRecord*>& records,
                                          ClusterOption clusterOption) const;
    // {"data": [...]}, indented, keys sorted.
    QString exportJSON(const QList<ATaskRecord*>& records, ClusterOption clusterOption) const;
    // The same, in UTF-8, of rows that come in parts.
    QByteArray exportJSONData(const RowSource& rows) const;

private:
    static QJsonObject rowObject(const ExportRow& row, const QString& currency);
};
