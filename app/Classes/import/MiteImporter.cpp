#include "app/Classes/import/MiteImporter.h"

#include "app/Classes/import/DecimalText.h"
#include "app/Classes/import/MiteExportReader.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <unicode/ucnv.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kID = QStringLiteral("id");
// No entry lasts longer than a year; a longer one is a fault of the file.
constexpr qint64 kLongestEntryMinutes = 366 * 24 * 60;

struct MiteCustomer {
    QString name;
    QString uniqueID;
    bool archived = false;
};

struct MiteProject {
    QString name;
    QString uniqueID;
    double hourlyRate = 0;
    bool archived = false;
    QString customerID;
    double fixedBudget = 0;
    double fixedTime = 0;
};

struct MiteService {
    QString name;
    QString uniqueID;
    double hourlyRate = 0;
    bool archived = false;
    bool billable = true;
};

// A time entry's texts; its times are read from them as it is written.
struct MiteTimeEntry {
    QString uniqueID;
    QString projectUniqueID;
    QString serviceUniqueID;
    QString dateAt;
    QString createdAt;
    QString minutes;
    QString note;
};

// When an entry ran; none when its texts give no usable times.
struct MiteEntrySpan {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
};

// The export as value records, in file order.
struct MiteExport {
    QList<MiteCustomer> customers;
    QList<MiteProject> projects;
    QList<MiteService> services;
    QList<MiteTimeEntry> timeEntries;
};

ImportError failure(const QString& detail) {
    ImportError error;
    error.detailedError = detail;
    return error;
}

QString windows1252(const QByteArray& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1252", &status),
                                                                 ucnv_close);
    if (U_FAILURE(status))
        return {};
    // One UTF-16 unit for every byte, and room for the terminating zero.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    const int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                      bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    text.resize(length);
    return text;
}

// The file as UTF-8 without a byte order mark: a UTF-8 file as it is, so that the reader
// decodes it once, else its Windows-1252 text converted.
QByteArray readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.isValidUtf8()) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return bytes;
    }
    return windows1252(bytes).toUtf8();
}

bool isTrue(const MiteRawRecord& record, const QString& key, bool missing) {
    const QString* found = record.find(key);
    if (!found)
        return missing;
    return *found == QLatin1String("true");
}

QString nameOf(const MiteRawRecord& record) {
    return record.value(QStringLiteral("name"), QStringLiteral("Mite Error"));
}

// The two digits at `at`, or -1 when either is no ASCII digit.
int twoDigits(QStringView text, qsizetype at) {
    const char16_t tens = text[at].unicode();
    const char16_t ones = text[at + 1].unicode();
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return -1;
    return (tens - u'0') * 10 + (ones - u'0');
}

// An instant as mite writes it, "2024-03-07T09:41:27+01:00" or with "Z", read by hand: Qt's
// reading of it costs more than the rest of an entry. Anything else, and fields out of their
// plain ranges, gives none and is left to Qt's reading.
std::optional<QDateTime> plainInstant(QStringView text) {
    if (text.size() != 20 && text.size() != 24 && text.size() != 25)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int century = twoDigits(text, 0);
    const int year = twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const QDate date(century * 100 + year, month, day);
    if (!date.isValid())
        return std::nullopt;
    qint64 offset = 0;
    if (text.size() == 20) {
        if (text[19] != u'Z')
            return std::nullopt;
    } else {
        const bool colon = text.size() == 25;
        if ((text[19] != u'+' && text[19] != u'-') || (colon && text[22] != u':'))
            return std::nullopt;
        const int offsetHours = twoDigits(text, 20);
        const int offsetMinutes = twoDigits(text, colon ? 23 : 22);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offset = (text[19] == u'-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    }
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC).addSecs(-offset);
}

// The instant of "created-at": with a "Z" or an offset of its own, never in the local zone.
QDateTime instantOf(const QString& text) {
    if (const std::optional<QDateTime> plain = plainInstant(text))
        return *plain;
    static const QRegularExpression instant(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$"));
    return instant.match(text).hasMatch() ? QDateTime::fromString(text, Qt::ISODate) : QDateTime();
}

// Reads the start and end of time entries. An export holds a few days for many entries, and
// reading a day with a pattern is slow, so each day's text is read once.
class EntryTimes {
public:
    // The entry's start: the day of "date-at" at the hour and minute that "created-at" shows
    // here, and its end that many minutes later.
    MiteEntrySpan read(const MiteTimeEntry& entry) {
        // A property is never held empty: an empty text is a missing one.
        if (entry.dateAt.isEmpty() || entry.createdAt.isEmpty())
            return {};
        const std::optional<qint64> minutes = decimalInteger(entry.minutes);
        if (!minutes || *minutes < 0 || *minutes > kLongestEntryMinutes)
            return {};
        const QDateTime created = instantOf(entry.createdAt);
        const QDate day = dayOf(entry.dateAt);
        if (!created.isValid() || !day.isValid())
            return {};
        const QTime local = created.toLocalTime().time();
        const QTime time(local.hour(), local.minute());
        QDateTime from(day, time, Qt::LocalTime);
        // A time the clock skips that day is counted on from the start of the day, as the clock
        // then shows; a day whose midnight is skipped starts at the hour the clock jumps to.
        if (!from.isValid())
            from = day.startOfDay().addSecs(time.msecsSinceStartOfDay() / 1000);
        // Held in UTC, as the store reads dates back: written and compared without asking
        // the zone's rules again each time.
        const QDateTime start = from.toUTC();
        return {start, start.addSecs(*minutes * 60)};
    }

private:
    QDate dayOf(const QString& text) {
        auto found = m_days.constFind(text);
        if (found == m_days.cend())
            found = m_days.insert(text, QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        return *found;
    }

    QHash<QString, QDate> m_days;
};

MiteExport buildRecords(const MiteRawRecords& raw) {
    MiteExport result;
    const auto each = [&raw](MiteRecordKind kind, const auto& make) {
        for (const MiteRawRecord& record : raw[size_t(kind)]) {
            if (!record.isEmpty() && record.contains(kID))
                make(record);
        }
    };
    each(MiteRecordKind::customer, [&](const MiteRawRecord& record) {
        result.customers.append(
            {nameOf(record), record.value(kID), isTrue(record, QStringLiteral("archived"), false)});
    });
    each(MiteRecordKind::project, [&](const MiteRawRecord& record) {
        MiteProject project;
        project.name = nameOf(record);
        project.uniqueID = record.value(kID);
        project.archived = isTrue(record, QStringLiteral("archived"), false);
        project.customerID = record.value(QStringLiteral("customer-id"));
        if (record.value(QStringLiteral("active-hourly-rate")) == QLatin1String("hourly_rate"))
            project.hourlyRate =
                decimalNumber(record.value(QStringLiteral("hourly-rate"), QStringLiteral("0.0")))
                    .value_or(0) /
                100;
        const QString* type = record.find(u"budget-type");
        const QString* budget = record.find(u"budget");
        if (type && budget) {
            if (*type == QLatin1String("cents"))
                project.fixedBudget = decimalNumber(*budget).value_or(0) / 100;
            else if (*type == QLatin1String("minutes")) {
                // More minutes than a number of seconds holds count as no budget, as text does.
                const double seconds = decimalNumber(*budget).value_or(0) * 60;
                project.fixedTime = std::isfinite(seconds) ? seconds : 0;
            }
        }
        result.projects.append(project);
    });
    each(MiteRecordKind::service, [&](const MiteRawRecord& record) {
        MiteService service;
        service.name = nameOf(record);
        service.uniqueID = record.value(kID);
        service.archived = isTrue(record, QStringLiteral("archived"), false);
        service.billable = isTrue(record, QStringLiteral("billable"), true);
        service.hourlyRate =
            decimalNumber(record.value(QStringLiteral("hourly-rate"), QStringLiteral("0.0"))).value_or(0) /
            100;
        result.services.append(service);
    });
    each(MiteRecordKind::timeEntry, [&](const MiteRawRecord& record) {
        MiteTimeEntry entry;
        entry.uniqueID = record.value(kID);
        entry.projectUniqueID = record.value(QStringLiteral("project-id"));
        entry.serviceUniqueID = record.value(QStringLiteral("service-id"));
        entry.dateAt = record.value(QStringLiteral("date-at"));
        entry.createdAt = record.value(QStringLiteral("created-at"));
        entry.minutes = record.value(QStringLiteral("minutes"), QStringLiteral("0.0"));
        entry.note = record.value(QStringLiteral("note"));
        result.timeEntries.append(entry);
    });
    return result;
}

// The times of the entries, read on a thread of their own ahead of the entries being
// written: a local time read through the zone's rules costs a fifth of writing the entry,
// and the thread that writes waits only for the first few.
class EntryTimesAhead {
public:
    explicit EntryTimesAhead(const QList<MiteTimeEntry>& entries)
        : m_spans(size_t(entries.size())), m_thread([this, &entries](const std::stop_token& stop) {
              EntryTimes times;
              for (qsizetype i = 0; i < entries.size() && !stop.stop_requested(); ++i) {
                  m_spans[size_t(i)] = times.read(entries.at(i));
                  if ((i + 1) % kBatch == 0 || i + 1 == entries.size()) {
                      m_ready.store(i + 1, std::memory_order_release);
                      m_ready.notify_one();
                  }
              }
          }) {}

    // Waits for the times of the entry at `i` when they are not read yet.
    const MiteEntrySpan& at(qsizetype i) {
        for (qsizetype ready = m_ready.load(std::memory_order_acquire); ready <= i;
             ready = m_ready.load(std::memory_order_acquire))
            m_ready.wait(ready, std::memory_order_acquire);
        return m_spans[size_t(i)];
    }

private:
    static constexpr qsizetype kBatch = 256;
    std::vector<MiteEntrySpan> m_spans;
    std::atomic<qsizetype> m_ready{0};
    // Last, so that it has stopped before the times go.
    std::jthread m_thread;
};

QString taskIdentifier(const QString& serviceID, const QString& projectID) {
    return serviceID + u'-' + projectID;
}

// The objects the import writes, in the context of the import's background task. The live
// objects are found by identifier in maps read once: a fetch per object would also search
// every object the import has inserted so far.
class MiteWrite {
public:
    MiteWrite(ObjectContext& context, DataModel& model, BasicImporter& importer, bool replaceExisting)
        : m_context(context), m_model(model), m_importer(importer), m_now(Clock::now()) {
        if (replaceExisting)
            return;
        for (ManagedObject* object : all(ProjectCategory::entityName()))
            remember(m_categories, object);
        for (ManagedObject* object : all(Project::entityName()))
            remember(m_projects, object);
        for (ManagedObject* object : all(TimedTask::entityName()))
            m_tasks.insert(object->value(QStringLiteral("uniqueID")).toString(),
                           static_cast<TimedTask*>(object));
        for (ManagedObject* object : all(TimedTaskRecord::entityName()))
            remember(m_records, object);
    }

    // False when cancelled.
    bool run(const MiteExport& data) {
        EntryTimesAhead times(data.timeEntries);
        for (const MiteCustomer& customer : data.customers)
            importCustomer(customer);
        QSet<QString> projectsWithEntries;
        QSet<QString> usedTasks;
        for (const MiteTimeEntry& entry : data.timeEntries) {
            projectsWithEntries.insert(entry.projectUniqueID);
            usedTasks.insert(taskIdentifier(entry.serviceUniqueID, entry.projectUniqueID));
        }
        for (const MiteProject& project : data.projects) {
            if (!projectsWithEntries.contains(project.uniqueID))
                continue;
            Project* live = importProject(project);
            for (const MiteService& service : data.services) {
                if (usedTasks.contains(taskIdentifier(service.uniqueID, project.uniqueID)))
                    importTask(service, project, live);
            }
        }
        for (qsizetype i = 0; i < data.timeEntries.size(); ++i) {
            if (m_importer.isCancelled())
                return false;
            importEntry(data.timeEntries.at(i), times.at(i), double(i + 1) / double(data.timeEntries.size()));
        }
        return true;
    }

    const MiteImporter::Report& report() const { return m_report; }

private:
    QList<ManagedObject*> all(const QString& entityName) {
        return fetch(m_context, entityName, std::nullopt, std::nullopt, std::nullopt);
    }
    static void remember(QHash<QString, ManagedObject*>& index, ManagedObject* object) {
        const QString id = object->value(QStringLiteral("uniqueID")).toString();
        if (!id.isEmpty() && !index.contains(id))
            index.insert(id, object);
    }
    QVariant completion(bool archived) const { return archived ? QVariant(m_now) : QVariant(); }

    void importCustomer(const MiteCustomer& customer) {
        auto* category = static_cast<ProjectCategory*>(m_categories.value(customer.uniqueID));
        if (!category) {
            category = m_model.createCategory(customer.name, SourceType::local);
            category->setValue(QStringLiteral("uniqueID"), customer.uniqueID);
            m_categories.insert(customer.uniqueID, category);
        }
        category->setValue(QStringLiteral("completedDate"), completion(customer.archived));
        category->setValue(QStringLiteral("name"), customer.name);
    }

    Project* importProject(const MiteProject& project) {
        auto* live = static_cast<Project*>(m_projects.value(project.uniqueID));
        if (!live) {
            live = m_model.createProject(SourceType::local);
            live->setValue(QStringLiteral("uniqueID"), project.uniqueID);
            m_projects.insert(project.uniqueID, live);
        }
        live->setValue(QStringLiteral("name"), project.name);
        live->setValue(QStringLiteral("completedDate"), completion(project.archived));
        live->setValue(QStringLiteral("defaultHourlyRate"), project.hourlyRate);
        live->setValue(QStringLiteral("plannedBudget"), project.fixedBudget);
        live->setValue(QStringLiteral("plannedDuration"), project.fixedTime);
        ManagedObject* category =
            project.customerID.isEmpty() ? nullptr : m_categories.value(project.customerID);
        live->setToOne(QStringLiteral("relatedCategory"), category);
        if (category)
            live->setValue(QStringLiteral("color"), category->value(QStringLiteral("color")));
        return live;
    }

    void importTask(const MiteService& service, const MiteProject& project, Project* live) {
        const QString id = taskIdentifier(service.uniqueID, project.uniqueID);
        TimedTask* task = nullptr;
        for (TimedTask* candidate : m_tasks.values(id)) {
            if (candidate->toOne(QStringLiteral("relatedProject")) == live)
                task = candidate;
        }
        if (!task) {
            task = static_cast<TimedTask*>(m_model.createTask(live, TaskType::timed));
            task->setValue(QStringLiteral("uniqueID"), id);
            m_tasks.insert(id, task);
        }
        task->setValue(QStringLiteral("name"), service.name);
        task->setValue(QStringLiteral("completedDate"),
                       completion(service.archived || live->completedDate().has_value()));
        task->setValue(QStringLiteral("billable"), service.billable);
        task->setValue(QStringLiteral("hourlyRate"),
                       service.hourlyRate > 0 ? service.hourlyRate : project.hourlyRate);
    }

    void importEntry(const MiteTimeEntry& entry, const MiteEntrySpan& span, double progress) {
        if (!span.from || !span.to) {
            m_report.withoutTimes.add(entry.uniqueID);
            return;
        }
        auto* record = static_cast<TimedTaskRecord*>(m_records.value(entry.uniqueID));
        if (!record) {
            if (entry.projectUniqueID.isEmpty() || entry.serviceUniqueID.isEmpty())
                return;
            const QList<TimedTask*> candidates =
                m_tasks.values(taskIdentifier(entry.serviceUniqueID, entry.projectUniqueID));
            // The task in the entry's project comes first: one of the same identifier elsewhere
            // is one the user moved out of it.
            const ManagedObject* project = m_projects.value(entry.projectUniqueID);
            TimedTask* task = candidates.isEmpty() ? nullptr : candidates.last();
            for (TimedTask* candidate : candidates) {
                if (project && candidate->toOne(QStringLiteral("relatedProject")) == project)
                    task = candidate;
            }
            if (!task)
                return;
            record = m_model.createTimedTaskRecord(task, [&entry, &span](ATaskRecord* made) {
                made->setValue(QStringLiteral("uniqueID"), entry.uniqueID);
                writeTimes(made, entry, span);
            });
            m_records.insert(entry.uniqueID, record);
            // One announcement per thousandth: an export of many entries would otherwise flood
            // the main thread with progress it cannot show.
            const int shown = int(progress * 1000);
            if (shown != m_shownProgress) {
                m_shownProgress = shown;
                m_importer.updateProgress(task->stringValue(QStringLiteral("name")), progress);
            }
        } else {
            writeTimes(record, entry, span);
        }
        ++m_report.imported;
    }

    static void writeTimes(ATaskRecord* record, const MiteTimeEntry& entry, const MiteEntrySpan& span) {
        record->setValue(QStringLiteral("timeStart"), *span.from);
        record->setValue(QStringLiteral("timeEnd"), *span.to);
        record->setValue(QStringLiteral("note"), entry.note);
    }

    ObjectContext& m_context;
    DataModel& m_model;
    BasicImporter& m_importer;
    const QDateTime m_now;
    QHash<QString, ManagedObject*> m_categories;
    QHash<QString, ManagedObject*> m_projects;
    QMultiHash<QString, TimedTask*> m_tasks;
    QHash<QString, ManagedObject*> m_records;
    MiteImporter::Report m_report;
    int m_shownProgress = -1;
};

} // namespace

MiteImporter::MiteImporter(const QString& url, DataModel& model, SyncController& syncController)
    : BasicImporter(model, syncController), m_utf8(readUtf8(url)) {}

MiteImporter::~MiteImporter() = default;

std::optional<ImportError> MiteImporter::prepareImportData() {
    if (m_utf8.isEmpty())
        return failure(localized(QStringLiteral("MiteImportEmptyFile")));
    return std::nullopt;
}

void MiteImporter::importData(bool replaceExisting) {
    std::shared_ptr<MiteImporter> self = std::static_pointer_cast<MiteImporter>(shared_from_this());
    const QByteArray utf8 = m_utf8;
    struct Outcome {
        std::optional<ImportError> error;
        Report report;
    };
    auto outcome = std::make_shared<Outcome>();
    DataModel& data = model();
    data.coreDataCoordinator().performBackgroundTransaction(
        [self, utf8, outcome, replaceExisting, &data](ObjectContext* context) {
            MiteExportReading raw = readMiteExport(utf8);
            outcome->error = raw.error;
            // A broken file keeps the data as it was, also when it was to be replaced.
            if (outcome->error)
                return false;
            const MiteExport records = buildRecords(raw.records);
            raw = {};
            if (replaceExisting)
                data.deleteAllData();
            MiteWrite write(*context, data, *self, replaceExisting);
            const bool complete = write.run(records);
            outcome->report = write.report();
            // A cancelled import stores nothing.
            return complete && !self->isCancelled();
        },
        [self, outcome](bool saved) {
            self->m_report = outcome->report;
            self->importFinished(saved, outcome->error);
        });
}

void MiteImporter::importFinished(bool saved, const std::optional<ImportError>& error) {
    if (isCancelled())
        return;
    if (error || !saved) {
        finishImport(error ? *error : failure(localized(QStringLiteral("MiteImportSaveFailed"))));
        return;
    }
    DataModel& data = model();
    data.migrateRecordsOfTasksWithSubtasks();
    data.convertFixedRateTasks();
    data.applySortOrder();
    data.performAction(DataModel::Event::projectsTasksChanged);
    data.coreDataCoordinator().save(5.0);
    finishImport();
    ImportReport::announce(localized(QStringLiteral("ImportFromMite")), m_report.imported,
                           {m_report.withoutTimes.text(QStringLiteral("MiteImportLeftOutWithoutTimes"))});
}
