#include "app/Classes/import/Velt3BackupImporter.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/VeltObjectModel.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/SqliteStatement.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <future>

namespace {

const QString kUniqueID = QStringLiteral("uniqueID");
const QString kSource = QStringLiteral("source");
const QString kRevision = QStringLiteral("revision");
const QString kLastModified = QStringLiteral("lastModified");
// The name of the working copy inside its private folder.
const QString kWorkingCopyName = QStringLiteral("tmp_backup.data");
// The fewest records between two progress steps of one task; its last record always is one.
constexpr qsizetype kRecordsPerStep = 250;

ImportError failure(const QString& key, const QString& detail = {}) {
    ImportError error;
    error.detailedError = localized(key);
    if (!detail.isEmpty())
        error.detailedError += QStringLiteral(" (") + detail + u')';
    return error;
}

// A backup object as plain values, read once in the backup's context.
struct BackupObject {
    QString entity;
    QString uniqueID;
    std::optional<SourceType> source;
    QVariantMap values;
    ObjectID objectID;

    // Objects without identifier, of an unknown source or deleted in the backup are left out.
    bool importable() const {
        return !uniqueID.isEmpty() && source && values.value(kRevision).toLongLong() >= 0;
    }
    // What a live copy takes over: its revision starts again.
    QVariantMap copiedValues() const {
        QVariantMap copy = values;
        copy.remove(kRevision);
        return copy;
    }
};

BackupObject readObject(ManagedObject* object) {
    BackupObject result;
    result.entity = object->entity().name();
    result.values = static_cast<ObservedObject*>(object)->attributeValues();
    result.uniqueID = result.values.value(kUniqueID).toString();
    const QVariant source = result.values.value(kSource);
    result.source = source.isValid() ? sourceTypeFromRawValue(source.toLongLong()) : std::nullopt;
    result.objectID = object->objectID();
    return result;
}

// A backup record as the stored values of `keys`, read without making it an object.
struct BackupRecord {
    QList<QVariant> values;
    // Shared by every record of one read.
    std::shared_ptr<const QStringList> keys;

    QVariant value(const QString& key) const { return values.value(keys->indexOf(key)); }
    bool importable() const {
        const QVariant source = value(kSource);
        return !value(kUniqueID).toString().isEmpty() && source.isValid() &&
               sourceTypeFromRawValue(source.toLongLong()) && value(kRevision).toLongLong() >= 0;
    }
    // What a live copy takes over, as `BackupObject::copiedValues` gives it.
    QVariantMap copiedValues() const {
        QVariantMap copy;
        for (qsizetype i = 0; i < keys->size(); ++i) {
            if (values.at(i).isValid() && keys->at(i) != kRevision)
                copy.insert(keys->at(i), values.at(i));
        }
        return copy;
    }
};

// Every attribute a record of the backup's model may hold, caches left out as
// `ObservedObject::attributeValues` leaves them out.
QStringList recordKeys(const ObjectModel& model) {
    QStringList keys;
    for (const QString& kind : model.entity(ATaskRecord::entityName())->kindNames()) {
        for (const PropertyDescription& property : model.entity(kind)->properties()) {
            if (property.isAttribute() && !property.isCache && !keys.contains(property.name))
                keys.append(property.name);
        }
    }
    return keys;
}

// SQLite's own check of every page of the file; a truncated or damaged copy fails it.
std::optional<QString> damage(const QString& path) {
    SqliteConnection connection;
    if (!connection.open(path, false))
        return connection.lastError();
    auto check = connection.prepare(QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return connection.lastError();
    QString verdict;
    if (check->next())
        verdict = check->text(0);
    if (check->failed())
        return connection.lastError();
    return verdict == QLatin1String("ok") ? std::nullopt : std::optional(verdict);
}

void applyValues(ObservedObject* target, const QVariantMap& values) {
    target->applyValues(values);
    target->writeSilently([target] { target->setValue(kRevision, qint64(0)); });
}

void applyTo(ObservedObject* target, const BackupObject& source) {
    applyValues(target, source.copiedValues());
}

// A new record of the task as a copy of the backup's: the values a new record would take are
// all replaced by the backup's, so it is made with these at once, and only the ones the backup
// lacks are filled in as the record's class repairs them.
ATaskRecord* copyRecord(ObjectContext& context, const BackupRecord& source, ATask* task) {
    const QString entityName =
        dynamic_cast<MileageTask*>(task) ? MileageTaskRecord::entityName() : TimedTaskRecord::entityName();
    const EntityDescription* entity = context.model().entity(entityName);
    std::vector<QVariant> values(entity->properties().size());
    for (qsizetype i = 0; i < source.keys->size(); ++i) {
        const int property = entity->indexOf(source.keys->at(i));
        if (property >= 0)
            values[size_t(property)] = source.values.at(i);
    }
    values[size_t(entity->indexOf(kRevision))] = qint64(0);
    auto* record = static_cast<ATaskRecord*>(context.insertCopy(entityName, std::move(values)));
    record->setToOne(QStringLiteral("relatedTask"), task);
    record->writeSilently([record] { record->checkValuesAndRepair(); });
    return record;
}

bool isNewer(const QVariant& backup, const QVariant& live) {
    if (!backup.isValid())
        return false;
    return !live.isValid() || backup.toDateTime() > live.toDateTime();
}

// The records of the backup's tasks in the order the import takes them, as plain rows: each
// task's are read on the backup's thread while the task before it is imported.
class RecordReader {
public:
    RecordReader(ObjectContext* backupContext, std::vector<ObjectID> order)
        : m_backupContext(backupContext), m_order(std::move(order)),
          m_keys(std::make_shared<const QStringList>(recordKeys(backupContext->model()))) {
        readNext();
    }
    ~RecordReader() {
        // The backup's context must not outlive a read still running on it.
        if (m_pending.valid())
            m_pending.wait();
    }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The records of the task; tasks before it in the order that the import passed over are
    // skipped.
    QList<BackupRecord> recordsOf(const ObjectID& task) {
        while (m_pending.valid()) {
            const bool found = m_order[m_next - 1] == task;
            QList<BackupRecord> records = m_pending.get();
            readNext();
            if (found)
                return records;
        }
        return {};
    }

private:
    void readNext() {
        if (m_next >= m_order.size())
            return;
        auto promise = std::make_shared<std::promise<QList<BackupRecord>>>();
        m_pending = promise->get_future();
        ObjectContext* context = m_backupContext;
        m_backupContext->perform([context, promise, keys = m_keys, task = m_order[m_next]] {
            QList<BackupRecord> records;
            if (ManagedObject* object = context->existingObject(task)) {
                FetchRequest request(ATaskRecord::entityName());
                request.predicate = Predicate::compare(
                    QStringLiteral("relatedTask"), Predicate::Operator::equal, QVariant::fromValue(object));
                for (StoredValues& row : context->fetchValues(request, *keys))
                    records.append({std::move(row.values), keys});
            }
            promise->set_value(std::move(records));
        });
        ++m_next;
    }

    ObjectContext* m_backupContext;
    std::vector<ObjectID> m_order;
    std::shared_ptr<const QStringList> m_keys;
    size_t m_next = 0;
    std::future<QList<BackupRecord>> m_pending;
};

} // namespace

struct BackupTask : BackupObject {
    QList<BackupObject> subtasks;
};
struct BackupProject : BackupObject {
    std::optional<BackupObject> category;
    QList<BackupTask> tasks;
};

// The backup's tree without its records, which are read task by task.
struct Velt3BackupImporter::Backup {
    QList<BackupProject> projects;
    QList<BackupObject> nonWorkingRecords;
};

Velt3BackupImporter::Velt3BackupImporter(QString backupURL, DataModel& model, SyncController& syncController)
    : BasicImporter(model, syncController), m_backupURL(std::move(backupURL)) {}

Velt3BackupImporter::~Velt3BackupImporter() {
    closeBackup();
    Logger::log(QStringLiteral("deinit"), __FILE__, __func__, __LINE__, false);
}

QString Velt3BackupImporter::workingFolder() const {
    return m_workingFolder ? m_workingFolder->path() : QString();
}

void Velt3BackupImporter::closeBackup() {
    m_backupContext.reset();
    m_backupStore.reset();
    m_workingFolder.reset();
}

std::optional<ImportError> Velt3BackupImporter::prepareImportData() {
    closeBackup();
    const QFileInfo backup(m_backupURL);
    if (!backup.isFile())
        return failure(QStringLiteral("BackupImportCopyFailed"), m_backupURL);
    if (backup.size() == 0)
        return failure(QStringLiteral("BackupImportNotABackup"), backup.fileName());
    m_workingFolder = std::make_unique<QTemporaryDir>();
    if (!m_workingFolder->isValid()) {
        closeBackup();
        return failure(QStringLiteral("BackupImportCopyFailed"), m_backupURL);
    }
    const QString copy = m_workingFolder->filePath(kWorkingCopyName);
    // A store copied while in use keeps its latest saves in the log beside it.
    const QString log = m_backupURL + QStringLiteral("-wal");
    if (!QFile::copy(m_backupURL, copy) ||
        (QFile::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal")))) {
        closeBackup();
        return failure(QStringLiteral("BackupImportCopyFailed"), m_backupURL);
    }
    if (const std::optional<QString> damaged = damage(copy)) {
        LOG_TO_FILE(*damaged);
        closeBackup();
        return failure(QStringLiteral("BackupImportNotABackup"), backup.fileName());
    }
    StoreError error;
    m_backupStore = ObjectStore::open(copy, makeVeltObjectModel(), &error);
    if (!m_backupStore) {
        LOG_TO_FILE(error.description());
        closeBackup();
        return failure(error.code == StoreError::Code::newerModelVersion
                           ? QStringLiteral("BackupImportNewerVersion")
                           : QStringLiteral("BackupImportNotABackup"),
                       backup.fileName());
    }
    m_backupContext = std::make_unique<ObjectContext>(
        m_backupStore, ObjectContext::ConcurrencyType::privateQueue, QStringLiteral("backup"));
    return std::nullopt;
}

void Velt3BackupImporter::importData(bool replaceExisting) {
    auto backup = std::make_shared<Backup>();
    ObjectContext* backupContext = m_backupContext.get();
    backupContext->performAndWait([&] {
        for (ManagedObject* object :
             fetch(*backupContext, Project::entityName(), std::nullopt, std::nullopt, std::nullopt)) {
            BackupProject project{readObject(object), {}, {}};
            if (ManagedObject* category = object->toOne(QStringLiteral("relatedCategory")))
                project.category = readObject(category);
            for (ManagedObject* task : object->toMany(QStringLiteral("tasks"))) {
                // Sub-tasks come with their parent.
                if (task->toOne(QStringLiteral("relatedTask")))
                    continue;
                BackupTask entry{readObject(task), {}};
                for (ManagedObject* subtask : task->toMany(QStringLiteral("subtasks")))
                    entry.subtasks.append(readObject(subtask));
                project.tasks.append(entry);
            }
            backup->projects.append(project);
        }
        for (ManagedObject* object :
             fetch(*backupContext, NonWorkingRecord::entityName(), std::nullopt, std::nullopt, std::nullopt))
            backup->nonWorkingRecords.append(readObject(object));
    });

    std::shared_ptr<Velt3BackupImporter> self =
        std::static_pointer_cast<Velt3BackupImporter>(shared_from_this());
    DataModel& data = model();
    model().coreDataCoordinator().performBackgroundTransaction(
        [self, backup, backupContext, replaceExisting, &data](ObjectContext* context) {
            // The first task's records are read while the data is deleted.
            std::vector<ObjectID> taskOrder;
            for (const BackupProject& project : backup->projects) {
                if (!project.importable())
                    continue;
                for (const BackupTask& task : project.tasks) {
                    if (!task.importable())
                        continue;
                    taskOrder.push_back(task.objectID);
                    for (const BackupObject& subtask : task.subtasks) {
                        if (subtask.importable())
                            taskOrder.push_back(subtask.objectID);
                    }
                }
            }
            RecordReader reader(backupContext, std::move(taskOrder));
            // Nothing is stored when the old data cannot go: the backup would join it.
            if (replaceExisting && !data.deleteAllData())
                return false;
            // The live objects by identifier, the first of duplicates, read once: a fetch
            // would also search every object this import has inserted so far.
            QHash<QString, ManagedObject*> liveData;
            QHash<QString, ManagedObject*> liveRecords;
            const auto remember = [](QHash<QString, ManagedObject*>& index, ManagedObject* object) {
                const QString id = object->value(kUniqueID).toString();
                if (!id.isEmpty() && !index.contains(id))
                    index.insert(id, object);
            };
            if (!replaceExisting) {
                for (ManagedObject* object :
                     fetch(*context, AData::entityName(), std::nullopt, std::nullopt, std::nullopt))
                    remember(liveData, object);
                for (ManagedObject* object :
                     fetch(*context, ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt))
                    remember(liveRecords, object);
            }
            const auto find = [&liveData](const QString& id) { return liveData.value(id); };
            const auto importRecords = [&](const BackupObject& from, ATask* to) {
                if (self->isCancelled())
                    return;
                const QList<BackupRecord> records = reader.recordsOf(from.objectID);
                const QString taskName = to->stringValue(QStringLiteral("name"));
                // A hundred steps per task at most, and none smaller than kRecordsPerStep: an
                // event per record cost the import as much as copying the records.
                const qsizetype step = std::max<qsizetype>(kRecordsPerStep, records.size() / 100);
                {
                    for (qsizetype i = 0; i < records.size(); ++i) {
                        const BackupRecord& record = records.at(i);
                        if (self->isCancelled())
                            return;
                        if (record.importable()) {
                            const QString uniqueID = record.value(kUniqueID).toString();
                            if (auto* found = static_cast<ATaskRecord*>(liveRecords.value(uniqueID))) {
                                if (isNewer(record.value(kLastModified), found->value(kLastModified)))
                                    applyValues(found, record.copiedValues());
                            } else {
                                ATaskRecord* target = nullptr;
                                if (dynamic_cast<TimedTask*>(to) || dynamic_cast<MileageTask*>(to)) {
                                    target = copyRecord(*context, record, to);
                                } else if (auto* fixed = dynamic_cast<FixedRateTask*>(to)) {
                                    // A fixed-rate item's one record takes the values.
                                    const QList<ManagedObject*> items =
                                        fixed->toMany(QStringLiteral("records"));
                                    target =
                                        items.isEmpty() ? nullptr : static_cast<ATaskRecord*>(items.first());
                                    if (target)
                                        applyValues(target, record.copiedValues());
                                }
                                if (target)
                                    liveRecords.insert(uniqueID, target);
                            }
                        }
                        if ((i + 1) % step == 0 || i + 1 == records.size())
                            self->updateProgress(taskName, double(i + 1) / double(records.size()));
                    }
                }
            };

            for (const BackupProject& project : backup->projects) {
                if (!project.importable())
                    continue;
                auto* live = dynamic_cast<Project*>(find(project.uniqueID));
                if (!live) {
                    live = data.createProject(*project.source);
                    applyTo(live, project);
                    remember(liveData, live);
                }
                self->updateProgress(live->stringValue(QStringLiteral("name")), 0.0);
                if (project.category && project.category->importable()) {
                    auto* category = dynamic_cast<ProjectCategory*>(find(project.category->uniqueID));
                    if (!category) {
                        category = data.createCategory(QString(), *project.source);
                        applyTo(category, *project.category);
                        remember(liveData, category);
                    }
                    live->setToOne(QStringLiteral("relatedCategory"), category);
                }
                for (const BackupTask& task : project.tasks) {
                    if (self->isCancelled())
                        break;
                    if (!task.importable())
                        continue;
                    auto* liveTask = dynamic_cast<ATask*>(find(task.uniqueID));
                    if (!liveTask) {
                        const TaskType type = task.entity == FixedRateTask::entityName() ? TaskType::fixedRate
                                              : task.entity == MileageTask::entityName() ? TaskType::mileage
                                                                                         : TaskType::timed;
                        liveTask = data.createTask(live, type);
                        applyTo(liveTask, task);
                        remember(liveData, liveTask);
                    }
                    importRecords(task, liveTask);
                    for (const BackupObject& subtask : task.subtasks) {
                        if (!subtask.importable())
                            continue;
                        auto* liveSubtask = dynamic_cast<ATask*>(find(subtask.uniqueID));
                        if (!liveSubtask) {
                            if (auto* timed = dynamic_cast<TimedTask*>(liveTask))
                                liveSubtask = data.createTimedSubTask(timed, QString());
                            else if (auto* fixed = dynamic_cast<FixedRateTask*>(liveTask))
                                liveSubtask = data.createFixedRateSubTask(fixed, QString());
                            if (!liveSubtask)
                                continue;
                            applyTo(liveSubtask, subtask);
                            remember(liveData, liveSubtask);
                        }
                        importRecords(subtask, liveSubtask);
                    }
                }
            }
            for (const BackupObject& record : backup->nonWorkingRecords) {
                if (self->isCancelled())
                    break;
                if (!record.importable() ||
                    dynamic_cast<NonWorkingRecord*>(liveRecords.value(record.uniqueID)))
                    continue;
                auto* created = createNewEntity<NonWorkingRecord>(*context);
                applyTo(created, record);
                remember(liveRecords, created);
            }
            // A cancelled import stores nothing: half a backup is no state the user had.
            return !self->isCancelled();
        },
        [self](bool saved) { self->importFinished(saved); });
}

void Velt3BackupImporter::importFinished(bool saved) {
    closeBackup();
    if (isCancelled())
        return;
    if (!saved) {
        finishImport(failure(QStringLiteral("BackupImportSaveFailed")));
        return;
    }
    DataModel& data = model();
    data.migrateRecordsOfTasksWithSubtasks();
    data.convertFixedRateTasks();
    data.applySortOrder();
    data.performAction(DataModel::Event::projectsTasksChanged);
    data.coreDataCoordinator().save(5.0);
    finishImport();
}
