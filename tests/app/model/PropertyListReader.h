#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamReader>

// Reads the XML property lists the program writes, as a reader in another program would:
// arrays become lists, dictionaries maps, dates dates, numbers doubles. A malformed
// document gives an invalid value.
class PropertyListReader {
public:
    static QVariant read(const QByteArray& text) {
        QXmlStreamReader reader(text);
        if (!reader.readNextStartElement() || reader.name() != QLatin1String("plist") ||
            !reader.readNextStartElement())
            return {};
        QVariant value = readValue(reader);
        return reader.hasError() ? QVariant() : value;
    }

private:
    static QVariant readValue(QXmlStreamReader& reader) {
        const QString name = reader.name().toString();
        if (name == QLatin1String("array")) {
            QVariantList list;
            while (reader.readNextStartElement())
                list.append(readValue(reader));
            return list;
        }
        if (name == QLatin1String("dict")) {
            QVariantMap map;
            while (reader.readNextStartElement()) {
                const QString key = reader.readElementText();
                if (!reader.readNextStartElement())
                    return {};
                map.insert(key, readValue(reader));
            }
            return map;
        }
        const QString text = reader.readElementText();
        if (name == QLatin1String("real") || name == QLatin1String("integer"))
            return text.toDouble();
        if (name == QLatin1String("date"))
            return QDateTime::fromString(text, Qt::ISODate);
        return text;
    }
};
