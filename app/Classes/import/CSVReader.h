#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <functional>

// Reads CSV text into rows of fields: one delimiter, fields in double quotes may hold the
// delimiter, line breaks and doubled quotes; nothing is trimmed and blank lines give no row.
class CSVReader {
public:
    enum class Result {
        finished,
        // The handler asked to stop.
        stopped,
        cannotOpen,
        // The text ends inside a quoted field: it was cut short.
        unterminatedQuote,
    };
    // Answers whether to go on with the next row.
    using RowHandler = std::function<bool(const QStringList& fields)>;

    CSVReader(QByteArray utf8, char delimiter);

    Result read(const RowHandler& handler) const;

private:
    QByteArray m_text;
    char m_delimiter;
};
