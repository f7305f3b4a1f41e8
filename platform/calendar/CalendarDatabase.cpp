#include "platform/calendar/CalendarDatabase.h"

#include "platform/calendar/CalendarFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUuid>

#include <algorithm>
#include <mutex>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDir::Filters FolderFilter = QDir::Dirs | QDir::NoDotAndDotDot;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

quint32 parseColor(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?$"));
    const auto match = hex.match(text.trimmed());
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
}

QString colorText(quint32 color) {
    return QStringLiteral("#%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Event file names come from the event's UID when it is a plain name, from its hash otherwise,
// so that no UID can lead a write out of the calendar folder.
QString fileNameFor(const QString& uid) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._@+-]{0,200}$"));
    if (plain.match(uid).hasMatch())
        return uid + QStringLiteral(".ics");
    return QString::fromLatin1(QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".ics");
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

// What tells whether a file or folder changed since it was read: rewritten in place, replaced,
// touched or removed. The change time is set by the system alone, so a program that puts
// the modification time back is still seen.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
};

qint64 nanoseconds(const timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// None when nothing is there.
std::optional<FileStamp> stampOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

// The clock of file times.
qint64 wallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// File times move in steps, so a file changed within one step before it was read can
// change again without a new stamp: what was read is trusted only for stamps older than a
// step at the time of reading. A time with a fraction of a second comes from a file system
// that keeps fine times (steps of a clock tick, a few milliseconds); others step by one or
// two seconds.
bool isSettled(const std::optional<FileStamp>& stamp, qint64 readAt) {
    if (!stamp)
        return true;
    const qint64 step = stamp->changed % 1'000'000'000 != 0 ? 100'000'000 : 2'000'000'000;
    return stamp->changed < readAt - step;
}

// The local zone as the C library converts with it now. Events hold local times, so those
// read under another zone are read again.
QByteArray localZoneKey() {
    tzset();
    return qgetenv("TZ") + '\n' + tzname[0] + '\n' + tzname[1] + '\n' + QByteArray::number(qint64(timezone)) +
           '\n' + QByteArray::number(daylight);
}

// The root's own account, for a root that holds calendar folders directly.
const QString RootAccount = QStringLiteral(".");

// A folder that holds events or calendar metadata is a calendar; any other is an account.
bool isCalendarFolder(const QString& folder) {
    const QDir dir(folder);
    if (dir.exists(QStringLiteral("displayname")) || dir.exists(QStringLiteral("color")))
        return true;
    return QDirIterator(folder, {QStringLiteral("*.ics")}, QDir::Files).hasNext();
}

} // namespace

struct CalendarDatabase::Private {
    // An event file as last read: its stamp then (none for content waiting for commit),
    // when it was read, and what it holds.
    struct ReadFile {
        std::optional<FileStamp> stamp;
        qint64 readAt = 0;
        QByteArray content;
        CalendarFile::EventFile events;
    };
    // The calendars as last listed, with the stamps of every folder and file the listing
    // depends on.
    struct Listing {
        QList<CalendarInfo> calendars;
        QList<QPair<QString, std::optional<FileStamp>>> stamps;
        qint64 readAt = 0;
    };

    QString root;
    mutable std::mutex mutex;
    // File path -> new content, or nothing for a removal; waiting for commit.
    QHash<QString, std::optional<QByteArray>> pending;
    // Calendar folder -> its event files by path, so that a query reads and parses only
    // files that changed since the last one.
    mutable std::mutex readMutex;
    mutable QHash<QString, QHash<QString, ReadFile>> readFiles;
    mutable QByteArray readFilesZone;
    mutable std::optional<Listing> listing;

    CalendarInfo readCalendar(const QFileInfo& folder, const QString& source) const {
        CalendarInfo info;
        info.calendarIdentifier = source + QLatin1Char('/') + folder.fileName();
        info.sourceIdentifier = source;
        const QString title =
            QString::fromUtf8(readAll(QDir(folder.filePath()).filePath(QStringLiteral("displayname"))))
                .trimmed();
        info.title = title.isEmpty() ? folder.fileName() : title;
        info.color =
            parseColor(QString::fromUtf8(readAll(QDir(folder.filePath()).filePath(QStringLiteral("color")))));
        return info;
    }

    // The calendar's item files with the waiting changes laid over them, in path order:
    // path -> the waiting content, or nothing to read the disk.
    QMap<QString, std::optional<QByteArray>> itemPaths(const QString& folder) const {
        QMap<QString, std::optional<QByteArray>> files;
        for (const QFileInfo& file :
             QDir(folder).entryInfoList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name))
            files.insert(file.filePath(), std::nullopt);
        const QString prefix = folder + QLatin1Char('/');
        std::lock_guard lock(mutex);
        for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
            if (!it.key().startsWith(prefix) || it.key().indexOf(QLatin1Char('/'), prefix.size()) >= 0)
                continue;
            if (it.value())
                files.insert(it.key(), it.value());
            else
                files.remove(it.key());
        }
        return files;
    }

    QList<QPair<QString, QByteArray>> items(const QString& folder) const {
        QList<QPair<QString, QByteArray>> result;
        const auto files = itemPaths(folder);
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            result.append({it.key(), it.value() ? *it.value() : readAll(it.key())});
        return result;
    }

    // The file's events: those read before while its stamp holds or its content is the
    // same, else read afresh.
    static ReadFile read(const QString& path, const std::optional<QByteArray>& waiting,
                         const ReadFile* before) {
        const qint64 readAt = wallClock();
        std::optional<FileStamp> stamp;
        if (!waiting) {
            stamp = stampOf(path);
            if (before && before->stamp && before->stamp == stamp && isSettled(before->stamp, before->readAt))
                return *before;
        }
        ReadFile file{stamp, readAt, waiting ? *waiting : readAll(path), {}};
        // Content seen before, as after this database's own commit, is not parsed again.
        file.events = before && before->content == file.content ? before->events
                                                                : CalendarFile::readEventFile(file.content);
        return file;
    }

    // Reads content waiting for commit now, so that the next query of its calendar finds it
    // read: saves are queued while a sync run goes on, queries wait for the run.
    void readAhead(const QString& folder, const QString& path, const QByteArray& content) const {
        const QByteArray zone = localZoneKey();
        ReadFile file{std::nullopt, wallClock(), content, CalendarFile::readEventFile(content)};
        std::lock_guard lock(readMutex);
        if (readFilesZone == zone)
            readFiles[folder].insert(path, std::move(file));
    }

    // The file as the next commit leaves it: waiting content first, then the disk. Call
    // with the lock held.
    QByteArray currentContent(const QString& path) const {
        const auto waiting = pending.constFind(path);
        if (waiting != pending.constEnd())
            return waiting.value().value_or(QByteArray());
        return readAll(path);
    }
};

CalendarDatabase::CalendarDatabase(const QString& rootFolder) : d(std::make_unique<Private>()) {
    d->root = QDir::cleanPath(rootFolder);
}

CalendarDatabase::~CalendarDatabase() = default;

QString CalendarDatabase::defaultRootFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("calendars"));
}

CalendarDatabase::AuthorizationStatus CalendarDatabase::authorizationStatus(const QString& rootFolder) {
    const QFileInfo root(rootFolder);
    if (!root.exists())
        return AuthorizationStatus::NotDetermined;
    return root.isDir() && root.isWritable() ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
}

CalendarDatabase::AuthorizationStatus CalendarDatabase::requestAccess(const QString& rootFolder) {
    if (!QFileInfo::exists(rootFolder))
        QDir().mkpath(rootFolder);
    return authorizationStatus(rootFolder);
}

QString CalendarDatabase::rootFolder() const {
    return d->root;
}

QList<CalendarAccount> CalendarDatabase::sources() const {
    QList<CalendarAccount> accounts;
    bool holdsCalendars = false;
    for (const QFileInfo& folder : QDir(d->root).entryInfoList(FolderFilter, QDir::Name)) {
        if (isCalendarFolder(folder.filePath()))
            holdsCalendars = true;
        else
            accounts.append({folder.fileName(), folder.fileName()});
    }
    if (holdsCalendars)
        accounts.prepend({RootAccount, QFileInfo(d->root).fileName()});
    return accounts;
}

QList<CalendarInfo> CalendarDatabase::calendars() const {
    std::optional<Private::Listing> known;
    {
        std::lock_guard lock(d->readMutex);
        known = d->listing;
    }
    if (known && std::all_of(known->stamps.cbegin(), known->stamps.cend(), [&](const auto& entry) {
            return stampOf(entry.first) == entry.second && isSettled(entry.second, known->readAt);
        }))
        return known->calendars;
    Private::Listing listing;
    listing.readAt = wallClock();
    for (const CalendarAccount& source : sources())
        listing.calendars += calendars(source);
    // The root lists the accounts and the calendars right in it; each folder in it lists
    // its calendars or, with its files, makes itself one; each calendar has its name and
    // colour files.
    const auto note = [&](const QString& path) { listing.stamps.append({path, stampOf(path)}); };
    note(d->root);
    for (const QFileInfo& folder : QDir(d->root).entryInfoList(FolderFilter))
        note(folder.filePath());
    for (const CalendarInfo& calendar : std::as_const(listing.calendars)) {
        const QDir folder(QDir(d->root).filePath(calendar.calendarIdentifier));
        note(folder.filePath(QStringLiteral("displayname")));
        note(folder.filePath(QStringLiteral("color")));
    }
    std::lock_guard lock(d->readMutex);
    d->listing = listing;
    return listing.calendars;
}

QList<CalendarInfo> CalendarDatabase::calendars(const CalendarAccount& source) const {
    QList<CalendarInfo> result;
    const bool isRoot = source.identifier == RootAccount;
    if (!isRoot && !isPlainFileName(source.identifier))
        return result;
    const QDir folder(isRoot ? d->root : QDir(d->root).filePath(source.identifier));
    for (const QFileInfo& calendar : folder.entryInfoList(FolderFilter, QDir::Name)) {
        if (!isRoot || isCalendarFolder(calendar.filePath()))
            result.append(d->readCalendar(calendar, source.identifier));
    }
    return result;
}

QString CalendarDatabase::calendarFolder(const QString& calendarIdentifier) const {
    const QStringList parts = calendarIdentifier.split(QLatin1Char('/'));
    if (parts.size() != 2 || !isPlainFileName(parts[1]))
        return {};
    const bool isRoot = parts[0] == RootAccount;
    if (!isRoot && !isPlainFileName(parts[0]))
        return {};
    const QString folder = QDir::cleanPath(QDir(d->root).filePath(calendarIdentifier));
    if (!QFileInfo(folder).isDir() || (isRoot && !isCalendarFolder(folder)))
        return {};
    return folder;
}

QList<CalendarEvent>
CalendarDatabase::events(const CalendarInfo& calendar, const QDateTime& start, const QDateTime& end,
                         const std::function<bool(const CalendarEvent&)>& alsoOutside) const {
    QList<CalendarEvent> result;
    const QString folder = calendarFolder(calendar.calendarIdentifier);
    if (folder.isEmpty())
        return result;
    const QByteArray zone = localZoneKey();
    QHash<QString, Private::ReadFile> before;
    {
        std::lock_guard lock(d->readMutex);
        if (d->readFilesZone != zone) {
            d->readFiles.clear();
            d->readFilesZone = zone;
        }
        before = d->readFiles.take(folder);
    }
    // Files no longer listed are forgotten.
    QHash<QString, Private::ReadFile> read;
    const auto paths = d->itemPaths(folder);
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        const auto known = before.constFind(it.key());
        const Private::ReadFile& file = read[it.key()] =
            Private::read(it.key(), it.value(), known != before.constEnd() ? &known.value() : nullptr);
        const QString fileName = QFileInfo(it.key()).fileName();
        QList<CalendarEvent> found = CalendarFile::eventsIn(file.events, start, end);
        if (found.isEmpty() && alsoOutside && file.events.event && !file.events.repeats &&
            alsoOutside(*file.events.event))
            found.append(*file.events.event);
        for (CalendarEvent& event : found) {
            event.calendarIdentifier = calendar.calendarIdentifier;
            event.fileName = fileName;
            result.append(std::move(event));
        }
    }
    std::lock_guard lock(d->readMutex);
    if (d->readFilesZone == zone)
        d->readFiles.insert(folder, std::move(read));
    return result;
}

QList<CalendarReminder> CalendarDatabase::incompleteReminders(const QDateTime& start, const QDateTime& end,
                                                              const QList<CalendarInfo>& lists) const {
    QList<CalendarReminder> result;
    const bool open = !start.isValid() && !end.isValid();
    for (const CalendarInfo& calendar : lists.isEmpty() ? calendars() : lists) {
        const QString folder = calendarFolder(calendar.calendarIdentifier);
        if (folder.isEmpty())
            continue;
        for (const auto& [path, content] : d->items(folder)) {
            auto reminder = CalendarFile::readReminder(content);
            if (!reminder || reminder->isCompleted)
                continue;
            const QDateTime due = reminder->dueDate;
            const bool inRange =
                due.isValid() ? ((!start.isValid() || due >= start) && (!end.isValid() || due < end)) : open;
            if (!inRange)
                continue;
            reminder->calendarIdentifier = calendar.calendarIdentifier;
            reminder->fileName = QFileInfo(path).fileName();
            result.append(*reminder);
        }
    }
    return result;
}

bool CalendarDatabase::saveEvent(const CalendarEvent& event, QString* error) {
    const QString folder = calendarFolder(event.calendarIdentifier);
    if (folder.isEmpty() || !QFileInfo(folder).isWritable()) {
        if (error)
            *error = QStringLiteral("The calendar \"%1\" cannot be written.").arg(event.calendarIdentifier);
        return false;
    }
    CalendarEvent saved = event;
    if (saved.identifier.isEmpty())
        saved.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString fileName = saved.fileName.isEmpty() ? fileNameFor(saved.identifier) : saved.fileName;
    if (!isPlainFileName(fileName)) {
        if (error)
            *error = QStringLiteral("The event file name \"%1\" is not valid.").arg(fileName);
        return false;
    }
    const QString path = QDir(folder).filePath(fileName);
    QByteArray content;
    {
        std::lock_guard lock(d->mutex);
        // An occurrence is written into the file as it stands, so that changes to several
        // occurrences of one event all stay.
        if ((saved.original.isEmpty() && saved.fileName.isEmpty()) || saved.occurrenceDate.isValid())
            saved.original = d->currentContent(path);
        content = CalendarFile::writeEvent(saved);
        d->pending.insert(path, content);
    }
    d->readAhead(folder, path, content);
    return true;
}

bool CalendarDatabase::removeEvent(const CalendarEvent& event, QString* error) {
    const QString folder = calendarFolder(event.calendarIdentifier);
    const QString fileName = event.fileName.isEmpty() ? fileNameFor(event.identifier) : event.fileName;
    const QString path = QDir(folder).filePath(fileName);
    std::lock_guard lock(d->mutex);
    const bool known =
        d->pending.contains(path) ? d->pending.value(path).has_value() : QFileInfo::exists(path);
    if (folder.isEmpty() || !isPlainFileName(fileName) || !known) {
        if (error)
            *error = QStringLiteral("The event \"%1\" is not in the calendar \"%2\".")
                         .arg(event.identifier, event.calendarIdentifier);
        return false;
    }
    std::optional<QByteArray> rest;
    if (event.occurrenceDate.isValid())
        rest = CalendarFile::removeOccurrence(d->currentContent(path), event.occurrenceDate);
    d->pending.insert(path, rest);
    return true;
}

bool CalendarDatabase::commit(QString* error) {
    QHash<QString, std::optional<QByteArray>> changes;
    {
        std::lock_guard lock(d->mutex);
        changes.swap(d->pending);
    }
    QStringList failures;
    // Every new file is written beside its place first and the disk flushed once, then all
    // are renamed into place: as safe as syncing each file, without a disk flush per event.
    QList<QPair<QString, QString>> written;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (!it.value()) {
            if (QFileInfo::exists(it.key()) && !QFile::remove(it.key()))
                failures << QStringLiteral("%1: could not be removed").arg(it.key());
            continue;
        }
        const QFileInfo target(it.key());
        // Hidden and without the ".ics" ending, so that no reader takes it for an event.
        QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (file.open() && file.write(*it.value()) == it.value()->size() && file.flush()) {
            written.append({file.fileName(), it.key()});
        } else {
            failures << QStringLiteral("%1: %2").arg(it.key(), file.errorString());
            file.remove();
        }
    }
    if (!written.isEmpty()) {
        const int root = ::open(QFile::encodeName(d->root).constData(), O_RDONLY | O_DIRECTORY);
        if (root >= 0) {
            ::syncfs(root);
            ::close(root);
        }
    }
    for (const auto& [temporary, path] : written) {
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            failures << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
            QFile::remove(temporary);
        }
    }
    if (error)
        *error = failures.join(QStringLiteral("; "));
    return failures.isEmpty();
}

bool CalendarDatabase::hasChanges() const {
    std::lock_guard lock(d->mutex);
    return !d->pending.isEmpty();
}

std::optional<CalendarInfo> CalendarDatabase::saveCalendar(const CalendarAccount& source,
                                                           const QString& title, quint32 color,
                                                           QString* error) {
    const bool isRoot = source.identifier == RootAccount;
    const QString account = isRoot ? d->root : QDir(d->root).filePath(source.identifier);
    if ((!isRoot && !isPlainFileName(source.identifier)) || !QFileInfo(account).isDir()) {
        if (error)
            *error = QStringLiteral("The account \"%1\" does not exist.").arg(source.identifier);
        return std::nullopt;
    }
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString folder = QDir(account).filePath(name);
    QString reason;
    if (!QDir().mkdir(folder)) {
        reason = QStringLiteral("Could not create the folder %1").arg(folder);
    } else if (!writeAtomically(QDir(folder).filePath(QStringLiteral("displayname")), title.toUtf8(),
                                &reason) ||
               !writeAtomically(QDir(folder).filePath(QStringLiteral("color")), colorText(color).toUtf8(),
                                &reason)) {
        QDir(folder).removeRecursively();
    } else {
        return d->readCalendar(QFileInfo(folder), source.identifier);
    }
    if (error)
        *error = reason;
    return std::nullopt;
}

bool CalendarDatabase::removeCalendar(const CalendarInfo& calendar, QString* error) {
    const QString folder = calendarFolder(calendar.calendarIdentifier);
    if (!folder.isEmpty() && QDir(folder).removeRecursively()) {
        std::lock_guard lock(d->mutex);
        for (auto it = d->pending.begin(); it != d->pending.end();) {
            if (it.key().startsWith(folder + QLatin1Char('/')))
                it = d->pending.erase(it);
            else
                ++it;
        }
        return true;
    }
    if (error)
        *error = QStringLiteral("The calendar \"%1\" could not be removed.").arg(calendar.calendarIdentifier);
    return false;
}

void CalendarDatabase::refreshSourcesIfNecessary() {}
