#pragma once

#include "app/Classes/export/BaseExporter.h"

#include <QtCore/QByteArray>

// The program's own CSV layout: a header and one line per export row, 22 columns, ";"
// between fields where numbers use a decimal comma, else ",". The import reads it back.
class CSVExporter : public BaseExporter {
public:
    using BaseExporter::BaseExporter;

    static QStringList columnNames();

    // The whole text, lines joined by line feeds without one after the last.
    QString exportCSV(const QList<ATaskRecord*>& records, ClusterOption clusterOption) const;
    // The same of rows that come in parts.
    QString exportCSV(const RowSource& rows) const;

    // The text in the Windows code page; characters it cannot hold become "?".
    static QByteArray windows1252(const QString& text);
};
