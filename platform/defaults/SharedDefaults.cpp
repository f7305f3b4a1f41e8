#include "platform/defaults/SharedDefaults.h"

#include "platform/defaults/DefaultsValue.h"
#include "platform/numbers/Numbers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray kSection = QByteArrayLiteral("[General]");
const QString kDataPrefix = QStringLiteral("@Base64(");

// Holds an exclusive lock on a file for its life; other processes wait for it.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        int result = -1;
        while (m_fd >= 0 && (result = ::flock(m_fd, LOCK_EX)) == -1 && errno == EINTR) {
        }
        m_held = result == 0;
    }
    ~FileLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// One line per value: line breaks, tabs, other control characters and "\" are escaped, and
// a leading "@" is doubled so that no text reads as data.
QString escapeText(const QString& text) {
    QString escaped;
    if (text.startsWith(QLatin1Char('@')))
        escaped += QLatin1Char('@');
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (code == u'\n')
            escaped += QStringLiteral("\\n");
        else if (code == u'\r')
            escaped += QStringLiteral("\\r");
        else if (code == u'\t')
            escaped += QStringLiteral("\\t");
        else if (code < 0x20 || code == 0x7F)
            escaped += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeText(const QString& stored) {
    const QString text = stored.startsWith(QStringLiteral("@@")) ? stored.mid(1) : stored;
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == QLatin1Char('n'))
            plain += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            plain += QLatin1Char('\r');
        else if (next == QLatin1Char('t'))
            plain += QLatin1Char('\t');
        else if (next == QLatin1Char('x') && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            plain += ok ? QChar(code) : next;
            if (ok)
                i += 2;
        } else
            plain += next;
    }
    return plain;
}

std::optional<QString> encodeValue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (Numbers::isInteger(value))
        return value.toString();
    if (Numbers::isFloat(value)) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return QString::number(number, 'g', 17);
    }
    if (value.typeId() == QMetaType::QString)
        return escapeText(value.toString());
    if (value.typeId() == QMetaType::QByteArray)
        return kDataPrefix + QString::fromLatin1(value.toByteArray().toBase64()) + QLatin1Char(')');
    return std::nullopt;
}

// Data that does not decode reads as a missing value, never as a text.
QVariant decodeValue(const QString& stored) {
    if (!stored.startsWith(kDataPrefix))
        return unescapeText(stored);
    if (!stored.endsWith(QLatin1Char(')')))
        return {};
    const QByteArray base64 =
        stored.mid(kDataPrefix.size(), stored.size() - kDataPrefix.size() - 1).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QVariant(decoded.decoded) : QVariant();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The start of the key's line: its name, with anything but letters, digits and "-._~"
// percent-encoded, and "=".
QByteArray linePrefix(const QString& key) {
    return QUrl::toPercentEncoding(key) + '=';
}

// The stored text of the key's line; section headers and comments never match.
std::optional<QString> storedText(const QByteArray& text, const QByteArray& prefix) {
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line(text.constData() + start, end - start);
        if (line.startsWith(prefix)) {
            line = line.sliced(prefix.size());
            if (line.endsWith('\r'))
                line.chop(1);
            return QString::fromUtf8(line);
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The file's text with the key's line replaced, added or (without a value) taken out.
QByteArray changedText(const QByteArray& text, const QByteArray& prefix,
                       const std::optional<QString>& stored) {
    QByteArray changed;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty() && !line.startsWith(prefix))
            changed += line + '\n';
    }
    if (changed.isEmpty())
        changed = kSection + '\n';
    if (stored)
        changed += prefix + stored->toUtf8() + '\n';
    return changed;
}

} // namespace

SharedDefaults::SharedDefaults(QString iniPath) : m_path(std::move(iniPath)) {}

QVariant SharedDefaults::object(const QString& key) const {
    const std::optional<QString> stored = storedText(readFile(m_path), linePrefix(key));
    return stored ? decodeValue(*stored) : QVariant();
}

std::optional<bool> SharedDefaults::boolValue(const QString& key) const {
    return DefaultsValue::toBool(object(key));
}

std::optional<double> SharedDefaults::doubleValue(const QString& key) const {
    return DefaultsValue::toDouble(object(key));
}

std::optional<QString> SharedDefaults::string(const QString& key) const {
    return DefaultsValue::toString(object(key));
}

std::optional<QByteArray> SharedDefaults::data(const QString& key) const {
    return DefaultsValue::toData(object(key));
}

bool SharedDefaults::set(const QString& key, const QVariant& value) {
    return change(key, value);
}

bool SharedDefaults::remove(const QString& key) {
    return change(key, std::nullopt);
}

bool SharedDefaults::change(const QString& key, const std::optional<QVariant>& value) {
    const std::optional<QString> stored = value ? encodeValue(*value) : std::nullopt;
    if (key.isEmpty() || (value && !stored))
        return false;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    const FileLock lock(m_path + QStringLiteral(".lock"));
    if (!lock.held())
        return false;
    // Written beside the file and renamed over it: readers see the old file or the new one.
    QTemporaryFile file(m_path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray text = changedText(readFile(m_path), linePrefix(key), stored);
    if (file.write(text) != text.size() || !file.flush())
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    // Its name now belongs to the suite's file, which must outlive this object.
    file.setAutoRemove(false);
    return true;
}
