#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

class QJsonValue;

// Writes JSON values straight into a text, exactly as QJsonDocument writes them, without
// building an object and a document for each of many thousand entries. Plain texts
// (printable ASCII without quotes or backslashes) are copied as they are; other texts and
// all numbers go through Qt's own writer, numbers once per distinct value.
class JSONTextWriter {
public:
    static QByteArray string(const QString& value);
    static void appendString(QByteArray& text, QStringView value);
    // Writes the text at `out`, which has room for 6 bytes per code unit and 2 more, and
    // answers where it ended.
    static char* writeString(char* out, QStringView value);
    // A number as written from a QJsonValue holding the double.
    const QByteArray& number(double value);

private:
    // The value's text inside a compact one-element array, without the brackets.
    static QByteArray encoded(const QJsonValue& value);

    QHash<quint64, QByteArray> m_numbers;
};
