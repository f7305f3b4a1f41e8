#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <cstring>
#include <utility>

// Hand-assembles binary property lists for the tests: each call adds one object and
// answers its index; bytes() lays them out with two-byte offsets and references.
class PropertyListBuilder {
public:
    int string(const QByteArray& ascii) { return add(marker(0x50, ascii.size()) + ascii); }
    int integer(qint64 value) { return add(QByteArray(1, char(0x13)) + bigEndian(quint64(value), 8)); }
    int real(double value) {
        quint64 raw = 0;
        std::memcpy(&raw, &value, 8);
        return add(QByteArray(1, char(0x23)) + bigEndian(raw, 8));
    }
    int date(double seconds) {
        quint64 raw = 0;
        std::memcpy(&raw, &seconds, 8);
        return add(QByteArray(1, char(0x33)) + bigEndian(raw, 8));
    }
    int boolean(bool value) { return add(QByteArray(1, char(value ? 0x09 : 0x08))); }
    int data(const QByteArray& bytes) { return add(marker(0x40, bytes.size()) + bytes); }
    int uid(quint8 value) { return add(QByteArray(1, char(0x80)) + QByteArray(1, char(value))); }
    int array(const QList<int>& members) { return add(marker(0xA0, members.size()) + references(members)); }
    int dictionary(const QList<std::pair<int, int>>& entries) {
        QList<int> keys;
        QList<int> values;
        for (const auto& [key, value] : entries) {
            keys.append(key);
            values.append(value);
        }
        return add(marker(0xD0, entries.size()) + references(keys) + references(values));
    }
    // An object written as given, for the malformed ones.
    int raw(const QByteArray& bytes) { return add(bytes); }

    QByteArray bytes(int top) const {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& object : m_objects) {
            offsets.append(quint64(out.size()));
            out += object;
        }
        const quint64 table = quint64(out.size());
        for (quint64 offset : offsets)
            out += bigEndian(offset, 2);
        out += QByteArray(6, '\0');
        out += char(2);
        out += char(2);
        out += bigEndian(quint64(m_objects.size()), 8) + bigEndian(quint64(top), 8) + bigEndian(table, 8);
        return out;
    }

private:
    static QByteArray bigEndian(quint64 value, int size) {
        QByteArray out(size, '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            out[i] = char(value & 0xFF);
        return out;
    }
    static QByteArray marker(quint8 kind, qsizetype count) {
        if (count < 15)
            return QByteArray(1, char(kind | count));
        return QByteArray(1, char(kind | 0x0F)) + QByteArray(1, char(0x13)) + bigEndian(quint64(count), 8);
    }
    static QByteArray references(const QList<int>& indexes) {
        QByteArray out;
        for (int index : indexes)
            out += bigEndian(quint64(index), 2);
        return out;
    }
    int add(const QByteArray& object) {
        m_objects.append(object);
        return int(m_objects.size() - 1);
    }

    QList<QByteArray> m_objects;
};

// Hand-assembles keyed archives: objects of the archive are added in order and answered
// by their number, which other objects refer to; entry 0 is "$null".
class KeyedArchiveBuilder {
public:
    KeyedArchiveBuilder() { m_objects.append(plist.string("$null")); }

    // A plain value (a property list object) as an archive entry.
    int value(int plistObject) { return entry(plistObject); }
    int string(const QByteArray& text) { return entry(plist.string(text)); }
    int number(double value) { return entry(plist.real(value)); }
    int className(const QByteArray& name) {
        return entry(plist.dictionary(
            {{plist.string("$classname"), plist.string(name)},
             {plist.string("$classes"), plist.array({plist.string(name), plist.string("NSObject")})}}));
    }
    // An object of the class entry with fields holding property list objects.
    int object(int classEntry, QList<std::pair<QByteArray, int>> fields) {
        QList<std::pair<int, int>> entries{{plist.string("$class"), plist.uid(quint8(classEntry))}};
        for (const auto& [key, value] : fields)
            entries.append({plist.string(key), value});
        return entry(plist.dictionary(entries));
    }
    // A property list array of references to the entries.
    int references(const QList<int>& entries) {
        QList<int> uids;
        for (int target : entries)
            uids.append(plist.uid(quint8(target)));
        return plist.array(uids);
    }
    int reference(int target) { return plist.uid(quint8(target)); }

    QByteArray bytes(int root) {
        const int top = plist.dictionary(
            {{plist.string("$archiver"), plist.string("NSKeyedArchiver")},
             {plist.string("$version"), plist.integer(100000)},
             {plist.string("$objects"), plist.array(m_objects)},
             {plist.string("$top"), plist.dictionary({{plist.string("root"), reference(root)}})}});
        return plist.bytes(top);
    }

    PropertyListBuilder plist;

private:
    int entry(int plistObject) {
        m_objects.append(plistObject);
        return int(m_objects.size() - 1);
    }

    QList<int> m_objects;
};
