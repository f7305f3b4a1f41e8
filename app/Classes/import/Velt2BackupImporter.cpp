#include "app/Classes/import/Velt2BackupImporter.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/previous/PreviousStore.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

const QString kUniqueID = QStringLiteral("uniqueID");
const QString kRevision = QStringLiteral("revision");

ImportError failure(const QString& key, const QString& detail) {
    ImportError error;
    error.detailedError = localized(key) + QStringLiteral(" (") + detail + u')';
    return error;
}

QString uniqueID(const PreviousManagedObject* object) {
    return object->value(kUniqueID).toString();
}

// Present and not deleted in the previous version.
bool isLive(const PreviousManagedObject* object) {
    const QVariant revision = object->value(kRevision);
    return !uniqueID(object).isEmpty() && revision.isValid() && revision.toLongLong() >= 0;
}

void copyInto(ObservedObject* target, const PreviousManagedObject* source) {
    QVariantMap values = source->values();
    values.remove(kRevision);
    target->applyValues(values);
    target->writeSilently([target] { target->setValue(kRevision, qint64(0)); });
}

// The objects the import writes, in the context of the import's background task.
class PreviousImport {
public:
    PreviousImport(ObjectContext& context, DataModel& model, BasicImporter& importer)
        : m_context(context), m_model(model), m_importer(importer) {}

    void importProject(const PreviousProject* previous) {
        const std::optional<SourceType> source =
            sourceTypeFromRawValue(previous->value(QStringLiteral("source")).toLongLong());
        if (!isLive(previous) || !previous->value(QStringLiteral("source")).isValid() || !source)
            return;
        auto* project = static_cast<Project*>(find(Project::entityName(), uniqueID(previous)));
        if (!project) {
            project = m_model.createProject(*source);
            copyInto(project, previous);
        }
        if (const PreviousProjectCategory* category = previous->category();
            category && !uniqueID(category).isEmpty()) {
            auto* live =
                static_cast<ProjectCategory*>(find(ProjectCategory::entityName(), uniqueID(category)));
            if (!live) {
                live = m_model.createCategory(QString(), *source);
                copyInto(live, category);
            }
            project->setToOne(QStringLiteral("relatedCategory"), live);
        }
        if (m_importer.isCancelled())
            return;
        for (const PreviousATask* task : previous->tasks()) {
            // Sub-tasks come with their parent.
            if (!task->relatedTask())
                importTask(task, project);
        }
    }

private:
    ManagedObject* find(const QString& entityName, const QString& id) {
        return fetch(m_context, entityName, id);
    }

    void importTask(const PreviousATask* previous, Project* project) {
        if (!isLive(previous))
            return;
        auto* task = static_cast<ATask*>(find(ATask::entityName(), uniqueID(previous)));
        if (dynamic_cast<const PreviousTimedTask*>(previous)) {
            if (!task) {
                task = m_model.createTask(project, TaskType::timed);
                copyInto(task, previous);
            }
            importRecords(previous, task);
            if (auto* timed = dynamic_cast<TimedTask*>(task))
                for (const PreviousATask* subtask : previous->subtasks())
                    importTimedSubtask(subtask, timed);
        } else if (dynamic_cast<const PreviousFixedRateTask*>(previous)) {
            if (task)
                return;
            if (previous->subtasks().isEmpty()) {
                // A lone fixed-rate task becomes an item of the project's group.
                importItem(previous, groupTask(project));
                return;
            }
            auto* fixed = static_cast<FixedRateTask*>(m_model.createTask(project, TaskType::fixedRate));
            copyInto(fixed, previous);
            for (const PreviousATask* item : previous->subtasks())
                if (isLive(item) && !find(ATask::entityName(), uniqueID(item)))
                    importItem(item, fixed);
        } else if (dynamic_cast<const PreviousMileageTask*>(previous)) {
            if (!task) {
                task = m_model.createTask(project, TaskType::mileage);
                copyInto(task, previous);
            }
            importRecords(previous, task);
        }
    }

    void importTimedSubtask(const PreviousATask* previous, TimedTask* parent) {
        if (!isLive(previous) || find(TimedSubTask::entityName(), uniqueID(previous)))
            return;
        TimedSubTask* subtask = m_model.createTimedSubTask(parent, QString());
        copyInto(subtask, previous);
        importRecords(previous, subtask);
    }

    // An item with its one record, which takes the values of the previous item's first record.
    void importItem(const PreviousATask* previous, FixedRateTask* parent) {
        FixedRateSubTask* item = m_model.createFixedRateSubTask(parent, QString());
        copyInto(item, previous);
        const QList<PreviousATaskRecord*> records = previous->records();
        const QList<ManagedObject*> own = item->toMany(QStringLiteral("records"));
        if (!records.isEmpty() && !own.isEmpty())
            copyInto(static_cast<ObservedObject*>(own.first()), records.first());
    }

    FixedRateTask* groupTask(Project* project) {
        const QString name = localized(QStringLiteral("FixedRateTaskConvertGroupName"));
        for (ManagedObject* task : project->toMany(QStringLiteral("tasks")))
            if (auto* fixed = dynamic_cast<FixedRateTask*>(task);
                fixed && !dynamic_cast<FixedRateSubTask*>(task) &&
                fixed->stringValue(QStringLiteral("name")) == name)
                return fixed;
        auto* group = static_cast<FixedRateTask*>(m_model.createTask(project, TaskType::fixedRate));
        group->setValue(QStringLiteral("name"), name);
        return group;
    }

    void importRecords(const PreviousATask* previous, ATask* task) {
        if (m_importer.isCancelled())
            return;
        const QList<PreviousATaskRecord*> records = previous->records();
        const QString name = task->stringValue(QStringLiteral("name"));
        int counter = 0;
        for (const PreviousATaskRecord* record : records) {
            if (uniqueID(record).isEmpty())
                continue;
            ++counter;
            if (record->value(kRevision).toLongLong() >= 0 &&
                !find(ATaskRecord::entityName(), uniqueID(record))) {
                {
                    ATaskRecord* made = nullptr;
                    if (auto* timed = dynamic_cast<TimedTask*>(task))
                        made = m_model.createTimedTaskRecord(timed);
                    else if (auto* mileage = dynamic_cast<MileageTask*>(task))
                        made = m_model.createMileageTaskRecord(mileage);
                    if (made)
                        copyInto(made, record);
                }
            }
            m_importer.updateProgress(name, double(counter) / double(records.size()));
        }
    }

    ObjectContext& m_context;
    DataModel& m_model;
    BasicImporter& m_importer;
};

} // namespace

Velt2BackupImporter::Velt2BackupImporter(QString backupURL, DataModel& model, SyncController& syncController)
    : BasicImporter(model, syncController), m_backupURL(std::move(backupURL)) {}

Velt2BackupImporter::~Velt2BackupImporter() {
    Logger::log(QStringLiteral("deinit"), __FILE__, __func__, __LINE__, false);
}

std::optional<ImportError> Velt2BackupImporter::prepareImportData() {
    m_store.reset();
    const QFileInfo file(m_backupURL);
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("tmp_backup.data"));
    if (!folder.isValid() || !copyStoreFile(m_backupURL, copy))
        return failure(QStringLiteral("BackupImportCopyFailed"), m_backupURL);
    QString error;
    std::unique_ptr<PreviousStore> store = file.size() > 0 ? PreviousStore::read(copy, &error) : nullptr;
    if (!store) {
        LOG_TO_FILE(error);
        return failure(QStringLiteral("BackupImportNotABackup"), file.fileName());
    }
    m_store = std::move(store);
    return std::nullopt;
}

void Velt2BackupImporter::importData(bool replaceExisting) {
    std::shared_ptr<Velt2BackupImporter> self =
        std::static_pointer_cast<Velt2BackupImporter>(shared_from_this());
    std::shared_ptr<const PreviousStore> store = m_store;
    DataModel& data = model();
    data.coreDataCoordinator().performBackgroundTransaction(
        [self, store, replaceExisting, &data](ObjectContext* context) {
            if (replaceExisting)
                data.deleteAllData();
            PreviousImport import(*context, data, *self);
            for (const PreviousProject* project : store->objects<PreviousProject>()) {
                if (self->isCancelled())
                    break;
                import.importProject(project);
            }
            return !self->isCancelled();
        },
        [self](bool saved) { self->importFinished(saved); });
}

void Velt2BackupImporter::importFinished(bool saved) {
    m_store.reset();
    if (isCancelled())
        return;
    if (!saved) {
        finishImport(failure(QStringLiteral("BackupImportSaveFailed"), m_backupURL));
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
