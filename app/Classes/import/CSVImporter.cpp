#include "app/Classes/import/CSVImporter.h"

#include "app/Classes/import/CSVDateReader.h"
#include "app/Classes/import/CSVReader.h"
#include "app/Classes/import/ImportReport.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DistanceFormatter.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

#include <unicode/ucnv.h>

#include <array>
#include <cmath>
#include <utility>

namespace {

enum class Key {
    ignored,
    type,
    category,
    project,
    task,
    subtask,
    unixStart,
    unixEnd,
    start,
    end,
    date,
    startTime,
    endTime,
    duration,
    distance,
    quantity,
    rate,
    roundingMinutes,
    roundingMethod,
    billing,
    note,
    user,
};

constexpr std::array<std::pair<const char*, Key>, 22> kKeys{{
    {"type", Key::type},
    {"category", Key::category},
    {"project", Key::project},
    {"task", Key::task},
    {"subtask", Key::subtask},
    {"unix_start", Key::unixStart},
    {"unix_end", Key::unixEnd},
    {"start", Key::start},
    {"end", Key::end},
    {"date", Key::date},
    {"start_time", Key::startTime},
    {"end_time", Key::endTime},
    {"duration", Key::duration},
    {"distance", Key::distance},
    {"quantity", Key::quantity},
    {"rate", Key::rate},
    {"sum", Key::ignored},
    {"rounding_minutes", Key::roundingMinutes},
    {"rounding_method", Key::roundingMethod},
    {"billing", Key::billing},
    {"note", Key::note},
    {"user", Key::user},
}};

Key keyNamed(const QString& name) {
    for (const auto& [text, key] : kKeys)
        if (name == QLatin1String(text))
            return key;
    return Key::ignored;
}

// Seconds of a hundred years: times and durations beyond it are no record's and would
// leave the calendar's range when added up.
constexpr double kLongestSeconds = 100.0 * 366 * 86400;

std::optional<double> finite(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> withinRange(const std::optional<double>& seconds) {
    if (!finite(seconds) || std::abs(*seconds) > kLongestSeconds * 20)
        return std::nullopt;
    return seconds;
}

std::optional<QString> decodeWindows1252(const QByteArray& bytes) {
    // Bytes the code page leaves undefined make the text no Windows text; the converter
    // would pass them on as control characters.
    for (const char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        if (bytes.contains(undefined))
            return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &status);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length =
        ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                      bytes.constData(), int32_t(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

// The file's text as UTF-8 without a byte order mark, so that reading it needs no second
// copy: a UTF-8 file as it is, else its Windows-1252 text converted, else "not_a_csv".
QByteArray readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("not_a_csv");
    QByteArray bytes = file.readAll();
    // A sequence cut off at the end makes the file no UTF-8 text.
    if (bytes.isValidUtf8()) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return bytes;
    }
    const std::optional<QString> text = decodeWindows1252(bytes);
    return text ? text->toUtf8() : QByteArrayLiteral("not_a_csv");
}

// The fields of a refused row as the message shows them; a long row or field is cut, so
// that the message stays readable.
QString quotedFields(const QStringList& fields) {
    constexpr qsizetype kShownFields = 30;
    constexpr qsizetype kShownCharacters = 60;
    QStringList shown;
    for (qsizetype i = 0; i < std::min(fields.size(), kShownFields); ++i) {
        const QString& field = fields.at(i);
        shown.append(
            QLatin1Char('"') +
            (field.size() > kShownCharacters ? field.left(kShownCharacters) + QChar(0x2026) : field) +
            QLatin1Char('"'));
    }
    if (fields.size() > kShownFields)
        shown.append(QString(QChar(0x2026)));
    return QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']');
}

ImportError csvError(const QString& message) {
    return ImportError{CSVImporter::errorDomain(), 500, message};
}

// The value `read` makes of `text`, made once for each text in `cache`: a file repeats its
// rates, distances, days and times, and reading each costs a formatter or the zone's rules.
template <typename T, typename Read> T readOnce(QHash<QString, T>& cache, const QString& text, Read read) {
    auto found = cache.constFind(text);
    if (found == cache.constEnd())
        found = cache.insert(text, read());
    return *found;
}

} // namespace

struct CSVImporter::Private {
    WorldFormatter formatter;
    QByteArray utf8;
    QList<CSVDataRow> processedCSVData;
    bool importIntoTeam = false;
    QStringList headerRow;
    bool skipHeaderRow = false;
    QStringList locales;
    std::optional<CSVDateReader> timeFormatter;
    std::optional<CSVDateReader> dateFormatter;
    Report report;

    CSVDateReader& dates() {
        if (!dateFormatter)
            dateFormatter = CSVDateReader::dates(locales);
        return *dateFormatter;
    }
    CSVDateReader& times() {
        if (!timeFormatter)
            timeFormatter = CSVDateReader::times(locales);
        return *timeFormatter;
    }
};

const QStringList& CSVImporter::fieldKeys() {
    static const QStringList keys = [] {
        QStringList names;
        for (const auto& [text, key] : kKeys)
            names.append(QLatin1String(text));
        return names;
    }();
    return keys;
}

CSVImporter::CSVImporter(const QString& url, DataModel& model, SyncController& syncController,
                         const WorldFormatter& formatter)
    : BasicImporter(model, syncController), d(std::make_unique<Private>()) {
    d->formatter = formatter;
    const QLocale current;
    d->locales = {QString::fromLatin1(LocaleHelpers::icuLocaleName(current)), QStringLiteral("en_US_POSIX"),
                  QStringLiteral("en_US"), QStringLiteral("de_DE"), QStringLiteral("en_GB")};
    d->utf8 = readUtf8(url);
}

CSVImporter::~CSVImporter() {
    Logger::log(QStringLiteral("deinit"), __FILE__, __func__, __LINE__, false);
}

QString CSVImporter::csvData() const {
    return QString::fromUtf8(d->utf8);
}

const QByteArray& CSVImporter::csvBytes() const {
    return d->utf8;
}

const QStringList& CSVImporter::headerRow() const {
    return d->headerRow;
}
void CSVImporter::setHeaderRow(const QStringList& keys) {
    d->headerRow = keys;
}
bool CSVImporter::skipHeaderRow() const {
    return d->skipHeaderRow;
}
void CSVImporter::setSkipHeaderRow(bool skip) {
    d->skipHeaderRow = skip;
}
bool CSVImporter::importIntoTeam() const {
    return d->importIntoTeam;
}
void CSVImporter::setImportIntoTeam(bool team) {
    d->importIntoTeam = team;
}
const QStringList& CSVImporter::locales() const {
    return d->locales;
}
const QList<CSVDataRow>& CSVImporter::processedCSVData() const {
    return d->processedCSVData;
}
QList<CSVDataRow>& CSVImporter::processedCSVData() {
    return d->processedCSVData;
}
const CSVImporter::Report& CSVImporter::report() const {
    return d->report;
}

char CSVImporter::detectSeparator() const {
    constexpr int kSampleRows = 20;
    char best = ',';
    std::optional<qsizetype> bestCount;
    for (const char candidate : {',', ';', '\t'}) {
        qsizetype count = 0;
        int rows = 0;
        const CSVReader::Result result = CSVReader(d->utf8, candidate).read([&](const QStringList& fields) {
            count += fields.size();
            return ++rows < kSampleRows;
        });
        if (result == CSVReader::Result::cannotOpen)
            continue;
        if (bestCount ? count > *bestCount : count > 0) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

QStringList CSVImporter::dateFormats() {
    QStringList patterns = d->dates().patterns();
    patterns.sort();
    patterns.removeDuplicates();
    return patterns;
}

QStringList CSVImporter::timeFormats() {
    QStringList patterns = d->times().patterns();
    patterns.sort();
    patterns.removeDuplicates();
    return patterns;
}

CSVColumnGuess::Value CSVImporter::valueKind(const QString& text) {
    using Value = CSVColumnGuess::Value;
    if (text.isEmpty())
        return Value::other;
    if (d->dates().read(text))
        return text.contains(QLatin1Char(':')) ? Value::moment : Value::day;
    return d->times().read(text) ? Value::timeOfDay : Value::other;
}

QStringList CSVImporter::unreadValues() const {
    QStringList sentences;
    for (const UnreadValue& value : d->report.unread) {
        const Key key = keyNamed(value.key);
        const QString format =
            key == Key::date                               ? QStringLiteral("CSVImportUnreadDay")
            : key == Key::start || key == Key::end         ? QStringLiteral("CSVImportUnreadMoment")
            : key == Key::startTime || key == Key::endTime ? QStringLiteral("CSVImportUnreadTime")
                                                           : QStringLiteral("CSVImportUnreadSeconds");
        sentences.append(localized(format).arg(QString::number(value.fileRow), QString::number(value.column),
                                               localized(QStringLiteral("CSVColumn_") + value.key),
                                               value.text));
    }
    if (const qsizetype more = d->report.unreadCount - d->report.unread.size(); more > 0)
        sentences.append(localizedCount(QStringLiteral("CSVImportUnreadMore"), double(more)).arg(more));
    return sentences;
}

QStringList CSVImporter::leftOut() const {
    const Report& report = d->report;
    return QStringList{report.absences.text(QStringLiteral("CSVImportLeftOutAbsences")),
                       report.withoutEnd.text(QStringLiteral("CSVImportLeftOutWithoutEnd")),
                       report.unusable.text(QStringLiteral("CSVImportLeftOutUnusable"))} +
           unreadValues();
}

std::optional<ImportError> CSVImporter::prepareImportData() {
    const DecimalFormatter number;
    // Numbers, dates and times repeat on many rows: each text is read once.
    QHash<QString, std::optional<double>> numbers;
    const auto readNumber = [&](const QString& text) {
        auto found = numbers.constFind(text);
        if (found == numbers.constEnd())
            found = numbers.insert(text, finite(number.number(text)));
        return *found;
    };
    // A text that reads as no rate gives none, as an empty one does.
    QHash<QString, std::optional<double>> rates;
    const auto readRate = [&](const QString& text) {
        return readOnce(rates, text, [&] {
            const DecimalFormatter& first = d->formatter.internalCurrencyFormatter->currencyCode().isEmpty()
                                                ? *d->formatter.number
                                                : *d->formatter.internalCurrencyFormatter;
            const std::optional<double> rate = finite(first.number(text));
            return rate ? rate : finite(d->formatter.number->number(text));
        });
    };
    // The export writes a trip's distance as a bare number in the unit the user measures in,
    // kilometres or miles, as the distance formatter reads a bare number. A distance with a
    // unit reads as typed.
    const double bareToMetres = DistanceFormatter::metresPerShownUnit(LocaleHelpers::useMetricDistances());
    QHash<QString, double> distances;
    const auto readDistance = [&](const QString& text) {
        return readOnce(distances, text, [&] {
            const std::optional<double> bare = readNumber(text);
            const double metres =
                bare ? *bare * bareToMetres : d->formatter.distance->distanceFromString(text);
            // A text that is no distance reads as a negative one.
            return std::isfinite(metres) && metres > 0 ? metres : 0;
        });
    };
    // The local day and time of a text are read once too: each costs the zone's rules.
    QHash<QString, std::optional<qint64>> times;
    const auto readTime = [&](const QString& text) {
        return readOnce(times, text, [&]() -> std::optional<qint64> {
            const std::optional<QDateTime> time = d->times().read(text);
            if (!time)
                return std::nullopt;
            const QTime local = time->toLocalTime().time();
            return qint64(local.hour()) * 3600 + qint64(local.minute()) * 60;
        });
    };
    QHash<QString, std::optional<QDateTime>> days;
    const auto readDay = [&](const QString& text) {
        return readOnce(days, text, [&]() -> std::optional<QDateTime> {
            const std::optional<QDateTime> day = d->dates().read(text);
            if (!day)
                return std::nullopt;
            return day->toLocalTime().date().startOfDay();
        });
    };
    const auto readMoment = [&](Key key, const QString& text) -> std::optional<QDateTime> {
        if (key == Key::start || key == Key::end)
            return d->dates().read(text);
        const std::optional<double> seconds = withinRange(readNumber(text));
        if (!seconds)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*seconds * 1000)), Qt::UTC);
    };

    QList<Key> keys;
    QList<qsizetype> startColumns;
    QList<qsizetype> endColumns;
    for (const QString& name : std::as_const(d->headerRow)) {
        const Key key = keyNamed(name);
        if (key == Key::unixStart || key == Key::start)
            startColumns.prepend(keys.size());
        if (key == Key::unixEnd || key == Key::end)
            endColumns.prepend(keys.size());
        keys.append(key);
    }
    const auto noteUnread = [this](qsizetype fileRow, qsizetype column, const QString& text) {
        Report& report = d->report;
        if (report.unread.size() < Report::shownUnread)
            report.unread.append({fileRow, column + 1, d->headerRow.at(column), text});
        ++report.unreadCount;
    };
    // Of the columns that give the same instant, the last one that reads wins; when none
    // does, the texts they hold could not be read.
    const auto lastMoment = [&](const QList<qsizetype>& columns, const QStringList& fields,
                                qsizetype fileRow) -> std::optional<QDateTime> {
        for (const qsizetype column : columns)
            if (std::optional<QDateTime> moment = readMoment(keys.at(column), fields.at(column)))
                return moment;
        for (auto column = columns.crbegin(); column != columns.crend(); ++column)
            if (!fields.at(*column).isEmpty())
                noteUnread(fileRow, *column, fields.at(*column));
        return std::nullopt;
    };
    // A time stamp in whole seconds, as the program's own export writes them, read without the
    // number formats: a row's day and clock times leave out the days past the first that its
    // record runs over, and every such row carries two of them.
    const auto wholeSeconds = [&](const QList<qsizetype>& columns,
                                  const QStringList& fields) -> std::optional<QDateTime> {
        for (const qsizetype column : columns) {
            if (keys.at(column) != Key::unixStart && keys.at(column) != Key::unixEnd)
                continue;
            bool read = false;
            const qint64 seconds = QStringView(fields.at(column)).trimmed().toLongLong(&read);
            if (read)
                return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        }
        return std::nullopt;
    };

    // A list grown row by row moves its rows into fresh memory at each step: room for a row
    // per line is made at once, unless lines are so short that most of it would stay unused.
    const qsizetype lines = d->utf8.count('\n') + 1;
    d->processedCSVData = QList<CSVDataRow>();
    if (lines * qsizetype(sizeof(CSVDataRow)) <= 4 * d->utf8.size())
        d->processedCSVData.reserve(lines);
    d->report = {};
    qsizetype index = 0;
    std::optional<ImportError> failure;
    const CSVReader::Result result =
        CSVReader(d->utf8, detectSeparator()).read([&](const QStringList& fields) {
            if (d->skipHeaderRow && index == 0) {
                index = 1;
                return true;
            }
            if (fields.size() != keys.size()) {
                failure = csvError(QStringLiteral("Number of columns mismatch in row ") +
                                   QString::number(index) + QStringLiteral(":\n") + quotedFields(fields));
                return false;
            }
            if (isCancelled())
                return false;
            CSVDataRow row;
            row.fileRow = index + 1;
            for (qsizetype column = 0; column < fields.size(); ++column) {
                const QString& text = fields.at(column);
                switch (keys.at(column)) {
                case Key::ignored:
                case Key::unixStart:
                case Key::unixEnd:
                case Key::start:
                case Key::end:
                    break;
                case Key::type:
                    if (text == QLatin1String("timed"))
                        row.type = TaskType::timed;
                    else if (text == QLatin1String("mileage"))
                        row.type = TaskType::mileage;
                    else if (text == QLatin1String("fixed"))
                        row.type = TaskType::fixedRate;
                    row.nonWorking = text == QLatin1String("nonworking");
                    break;
                case Key::date:
                    row.date = readDay(text);
                    row.dayUnreadable = !row.date && !text.isEmpty();
                    if (row.dayUnreadable)
                        noteUnread(row.fileRow, column, text);
                    break;
                case Key::startTime:
                case Key::endTime:
                    if (const std::optional<qint64> time = readTime(text))
                        (keys.at(column) == Key::startTime ? row.startTime : row.endTime) = time;
                    else if (!text.isEmpty())
                        noteUnread(row.fileRow, column, text);
                    break;
                case Key::category:
                    if (!text.isEmpty())
                        row.category = text;
                    break;
                case Key::project:
                    if (!text.isEmpty())
                        row.project = text;
                    break;
                case Key::task:
                    if (!text.isEmpty())
                        row.task = text;
                    break;
                case Key::subtask:
                    if (!text.isEmpty())
                        row.subtask = text;
                    break;
                case Key::duration: {
                    std::optional<double> seconds;
                    if (text.contains(QLatin1Char(':'))) {
                        seconds = d->formatter.duration->durationFrom(text, 2);
                    } else {
                        bool ok = false;
                        const double minutes = QLocale::c().toDouble(text, &ok);
                        if (ok)
                            seconds = minutes * 60;
                    }
                    seconds = finite(seconds);
                    row.duration = seconds && std::abs(*seconds) <= kLongestSeconds ? *seconds : 0;
                    break;
                }
                case Key::distance:
                    row.distance = readDistance(text);
                    break;
                case Key::quantity:
                    row.quantity = readNumber(text).value_or(0);
                    break;
                case Key::rate:
                    row.rate = readRate(text);
                    break;
                case Key::roundingMinutes: {
                    // A step below 2 minutes is none (1); a text that is no number gives none.
                    bool ok = false;
                    const int minutes = text.toInt(&ok, 10);
                    row.roundingMinutes = ok ? std::optional<int>(minutes >= 2 ? minutes : 1) : std::nullopt;
                    break;
                }
                case Key::roundingMethod:
                    if (const auto method = preferencesRoundingMethodFromImportValue(text))
                        row.roundingMethod = *method;
                    break;
                case Key::note:
                    row.note = text;
                    break;
                case Key::user:
                    row.user = text;
                    break;
                case Key::billing:
                    row.billingState = text == QLatin1String("BILLED") ? TaskRecordBillingState::billed
                                       : text == QLatin1String("PAID") ? TaskRecordBillingState::paid
                                                                       : TaskRecordBillingState::unbilled;
                    break;
                }
            }
            // A day with both times decides the record's times, whole days on by its time
            // stamps; only other rows need the instants in every form, which are the slowest
            // to read.
            if (!(row.date && row.startTime && row.endTime)) {
                if (const std::optional<QDateTime> start = lastMoment(startColumns, fields, row.fileRow))
                    row.unixStartTime = start;
                if (const std::optional<QDateTime> end = lastMoment(endColumns, fields, row.fileRow))
                    row.unixEndTime = end;
            } else {
                row.unixStartTime = wholeSeconds(startColumns, fields);
                row.unixEndTime = wholeSeconds(endColumns, fields);
            }
            if (row.isValid())
                d->processedCSVData.append(std::move(row));
            else
                d->report.unusable.add(QString::number(row.fileRow));
            ++index;
            return true;
        });
    if (failure)
        return failure;
    switch (result) {
    case CSVReader::Result::cannotOpen:
        return csvError(QStringLiteral("Can't read CSV. Unknown error."));
    case CSVReader::Result::unterminatedQuote:
        return csvError(QStringLiteral("Unterminated quoted field in row ") + QString::number(index));
    case CSVReader::Result::finished:
    case CSVReader::Result::stopped:
        break;
    }
    return std::nullopt;
}

void CSVImporter::importData(bool replaceExisting) {
    // The rows hold all the import needs; the text would only add to the memory of the save.
    d->utf8 = QByteArray();
    std::shared_ptr<CSVImporter> self = std::static_pointer_cast<CSVImporter>(shared_from_this());
    model().coreDataCoordinator().performBackgroundTransaction(
        [self, replaceExisting](ObjectContext* context) {
            return self->importRows(*context, replaceExisting);
        },
        [self](bool saved) { self->finishBackgroundImport(saved); });
}

bool CSVImporter::importRows(ObjectContext& context, bool replaceExisting) {
    DataModel& data = model();
    // The old data goes in the same save that stores the rows, so that a failed or
    // cancelled import leaves it.
    if (replaceExisting)
        data.deleteAllData();
    const SourceType source = d->importIntoTeam ? SourceType::team : SourceType::local;
    const Predicate ofSource =
        Predicate::compare(QStringLiteral("source"), Predicate::Operator::equal, int(source));
    const auto named = [](const QString& path, const QString& name) {
        return Predicate::compare(path, Predicate::Operator::equal, name);
    };
    const auto first = [&context](const QString& entity, const Predicate& predicate) -> ManagedObject* {
        const QList<ManagedObject*> found = fetch(context, entity, predicate, 1);
        return found.isEmpty() ? nullptr : found.first();
    };
    // Names found or made once stand for their object on every later row: the lookups ask
    // what the fetches would, keyed by the names they compare.
    const QChar unit(0x1f);
    QHash<QString, Project*> projects;
    QHash<QString, ProjectCategory*> categories;
    QHash<QString, ATask*> tasks;
    QHash<QString, ATask*> subtasks;
    // The items of each name that the store held before, none filled by a row yet: an item is
    // one record, so a name that comes again is the next item of that name, as an item billed
    // again is, and a new one once the store's are filled.
    QHash<QString, QList<ManagedObject*>> unfilledItems;
    const QString groupName = localized(QStringLiteral("FixedRateTaskConvertGroupName"));

    Report report;
    report.unusable = d->report.unusable;
    report.unread = d->report.unread;
    report.unreadCount = d->report.unreadCount;
    const qsizetype count = d->processedCSVData.size();
    int shownProgress = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (isCancelled())
            return false;
        const CSVDataRow& row = d->processedCSVData.at(i);
        const QString rowName = QString::number(row.fileRow);
        if (row.nonWorking) {
            report.absences.add(rowName);
            continue;
        }
        std::optional<CSVDataRow::Times> times = row.times();
        // In UTC, as the store reads dates back: written and compared without asking the
        // zone's rules again each time.
        if (times) {
            times->start = times->start.toUTC();
            if (times->end)
                times->end = times->end->toUTC();
        }
        const bool withoutEnd = !times || !times->end;
        if (withoutEnd && row.type == TaskType::timed) {
            (row.lacksDay() ? report.unusable : report.withoutEnd).add(rowName);
            continue;
        }

        const QString categoryKey = row.category.value_or(QString());
        const QString projectKey = row.project + unit + (row.category ? categoryKey : QStringLiteral("\x1e"));
        Project* project = projects.value(projectKey);
        if (!project) {
            Predicate predicate = named(QStringLiteral("name"), row.project) && ofSource;
            if (row.category)
                predicate = predicate && named(QStringLiteral("relatedCategory.name"), *row.category);
            project = static_cast<Project*>(first(Project::entityName(), predicate));
            if (!project) {
                project = data.createProject(source);
                project->setValue(QStringLiteral("name"), row.project);
            }
            projects.insert(projectKey, project);
        }
        if (row.category) {
            ProjectCategory* category = categories.value(*row.category);
            if (!category) {
                category = static_cast<ProjectCategory*>(first(
                    ProjectCategory::entityName(), named(QStringLiteral("name"), *row.category) && ofSource));
                if (!category)
                    category = data.createCategory(*row.category, source);
                categories.insert(*row.category, category);
            }
            if (project->relatedCategory() != category)
                project->setToOne(QStringLiteral("relatedCategory"), category);
            const QVariant color = category->value(QStringLiteral("color"));
            if (project->value(QStringLiteral("color")) != color)
                project->setValue(QStringLiteral("color"), color);
        }
        // A fixed-rate row without an item is an item of the group task.
        const bool grouped = row.type == TaskType::fixedRate && !row.subtask;
        const QString& taskName = grouped ? groupName : row.task;
        const std::optional<QString> subtaskName = grouped ? std::optional<QString>(row.task) : row.subtask;

        const QString projectName = project->stringValue(QStringLiteral("name"));
        const QString taskKey = taskName + unit + projectName + unit + projectKey;
        ATask* task = tasks.value(taskKey);
        if (!task) {
            Predicate predicate = named(QStringLiteral("name"), taskName) &&
                                  named(QStringLiteral("relatedProject.name"), projectName) && ofSource;
            if (row.category)
                predicate =
                    predicate && named(QStringLiteral("relatedProject.relatedCategory.name"), *row.category);
            task = static_cast<ATask*>(first(ATask::entityName(), predicate));
            if (!task) {
                // The task starts as the data model makes one in the project, as the task form
                // does; the row sets only what it gives.
                task = data.createTask(project, row.type);
                task->setValue(QStringLiteral("name"), taskName);
                if (dynamic_cast<TimedTask*>(task)) {
                    if (row.rate)
                        task->setValue(QStringLiteral("hourlyRate"), *row.rate);
                    if (row.roundingMethod)
                        task->setValue(QStringLiteral("roundingMethod"), int(*row.roundingMethod));
                    if (row.roundingMinutes)
                        task->setValue(QStringLiteral("roundingMinutes"), *row.roundingMinutes);
                } else if (dynamic_cast<MileageTask*>(task) && row.rate) {
                    // The export writes the rate per mile where the locale measures in miles.
                    task->setValue(QStringLiteral("kilometerRate"),
                                   LocaleHelpers::useMetricDistances()
                                       ? *row.rate
                                       : *row.rate / DistanceFormatter::MILES_TO_KILOMETERS);
                }
            }
            tasks.insert(taskKey, task);
        }

        ATask* owner = task;
        if (subtaskName) {
            const QString subtaskKey = *subtaskName + unit + taskKey;
            auto* fixed = dynamic_cast<FixedRateTask*>(task);
            const bool item = fixed && row.type == TaskType::fixedRate;
            owner = item ? nullptr : subtasks.value(subtaskKey);
            if (!owner) {
                Predicate predicate = named(QStringLiteral("name"), *subtaskName) &&
                                      named(QStringLiteral("relatedTask.name"), taskName) &&
                                      named(QStringLiteral("relatedTask.relatedProject.name"), row.project) &&
                                      ofSource;
                if (row.category)
                    predicate =
                        predicate && named(QStringLiteral("relatedTask.relatedProject.relatedCategory.name"),
                                           *row.category);
                if (item) {
                    auto unfilled = unfilledItems.find(subtaskKey);
                    if (unfilled == unfilledItems.end())
                        unfilled =
                            unfilledItems.insert(subtaskKey, fetch(context, ATask::entityName(), predicate,
                                                                   std::nullopt, std::nullopt));
                    owner = unfilled->isEmpty() ? data.createFixedRateSubTask(fixed, *subtaskName)
                                                : static_cast<ATask*>(unfilled->takeFirst());
                } else {
                    owner = static_cast<ATask*>(first(ATask::entityName(), predicate));
                    if (auto* timed = dynamic_cast<TimedTask*>(task);
                        !owner && timed && row.type == TaskType::timed)
                        owner = data.createTimedSubTask(timed, *subtaskName);
                    if (owner)
                        subtasks.insert(subtaskKey, owner);
                }
            }
        }

        bool stored = false;
        if (auto* timed = dynamic_cast<TimedTask*>(owner)) {
            if (withoutEnd) {
                (row.lacksDay() ? report.unusable : report.withoutEnd).add(rowName);
                continue;
            }
            data.createTimedTaskRecord(timed, [&](ATaskRecord* record) {
                record->setValue(QStringLiteral("note"), row.note);
                record->setValue(QStringLiteral("userID"), row.user);
                record->setValue(QStringLiteral("billingState"), int(row.billingState));
                record->setValue(QStringLiteral("timeStart"), times->start);
                record->setValue(QStringLiteral("timeEnd"), *times->end);
            });
            stored = true;
        } else if (auto* mileage = dynamic_cast<MileageTask*>(owner)) {
            data.createMileageTaskRecord(mileage, [&](ATaskRecord* record) {
                record->setValue(QStringLiteral("note"), row.note);
                record->setValue(QStringLiteral("traveledDistance"), row.distance);
                record->setValue(QStringLiteral("userID"), row.user);
                record->setValue(QStringLiteral("billingState"), int(row.billingState));
                if (times) {
                    record->setValue(QStringLiteral("timeStart"), times->start);
                    if (times->end)
                        record->setValue(QStringLiteral("timeEnd"), *times->end);
                }
            });
            stored = true;
        } else if (auto* item = dynamic_cast<FixedRateSubTask*>(owner)) {
            item->setValue(QStringLiteral("fixedRate"), row.rate.value_or(0));
            item->setValue(QStringLiteral("quantity"), row.quantity);
            item->setValue(QStringLiteral("dueDate"), row.date ? QVariant(*row.date) : QVariant());
            item->setValue(QStringLiteral("note"), row.note);
            const QList<ATaskRecord*> records = item->sortedRecords(true, std::nullopt, 1);
            if (!records.isEmpty()) {
                ATaskRecord* record = records.first();
                record->setValue(QStringLiteral("userID"), row.user);
                record->setValue(QStringLiteral("timeStart"), row.date ? QVariant(*row.date) : QVariant());
                record->setValue(QStringLiteral("timeEnd"), row.date ? QVariant(*row.date) : QVariant());
                record->setValue(QStringLiteral("note"), row.note);
            }
            stored = true;
        }
        if (stored)
            ++report.imported;
        else
            report.unusable.add(rowName);

        // One announcement per thousandth: a file of many rows would otherwise flood the
        // main thread with progress it cannot show.
        const int progress = int((i + 1) * 1000 / count);
        if (progress != shownProgress) {
            shownProgress = progress;
            updateProgress(taskName, double(i + 1) / double(count));
        }
    }
    // The records now hold the rows' values; the save must not find them held twice. Freeing
    // many rows takes a while: the main thread, which made them, does it during the save.
    MainQueue::async([rows = std::exchange(d->processedCSVData, QList<CSVDataRow>())] {});
    d->report = report;
    return !isCancelled();
}

void CSVImporter::finishBackgroundImport(bool saved) {
    if (isCancelled())
        return;
    if (!saved) {
        finishImport(csvError(localized(QStringLiteral("CSVImportSaveFailed"))));
        return;
    }
    DataModel& data = model();
    data.migrateHourlyRateFlags();
    data.migrateRoundingFlags();
    data.migrateRecordsOfTasksWithSubtasks();
    data.convertFixedRateTasks();
    data.applySortOrder();
    data.performAction(DataModel::Event::projectsTasksChanged);
    data.coreDataCoordinator().save(5.0);
    finishImport();
    ImportReport::announce(localized(QStringLiteral("ImportFromCSV")), d->report.imported, leftOut());
}
