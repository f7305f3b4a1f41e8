#include "app/Classes/import/Velt1DataModelImporter.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/legacystore/LegacyStore.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QTemporaryDir>

namespace {

using Type = LegacyAttributeType;

const QString kUniqueIdentifier = QStringLiteral("uniqueIdentifier");
const QString kTask = QStringLiteral("TaskVO");
const QString kSession = QStringLiteral("TimeSessionVO");

const QList<LegacyEntity> kModel{
    {QStringLiteral("AbstractDataVO"),
     {},
     {{kUniqueIdentifier, Type::string},
      {QStringLiteral("name"), Type::string},
      {QStringLiteral("completed"), Type::integer},
      {QStringLiteral("isOpened"), Type::integer},
      {QStringLiteral("createdDate"), Type::date},
      {QStringLiteral("dueDate"), Type::date},
      {QStringLiteral("customColor"), Type::integer},
      {QStringLiteral("colorIdentifier"), Type::integer},
      {QStringLiteral("sortIndex"), Type::integer}},
     {}},
    {QStringLiteral("ProjectVO"), QStringLiteral("AbstractDataVO"), {}, {}},
    {kTask,
     QStringLiteral("AbstractDataVO"),
     {{QStringLiteral("hourlyRate"), Type::real},
      {QStringLiteral("plannedDuration"), Type::real},
      {QStringLiteral("roundingMethod"), Type::integer},
      {QStringLiteral("roundingMinutes"), Type::integer}},
     {{QStringLiteral("relatedProject"), QStringLiteral("ProjectVO")}}},
    {QStringLiteral("TimeEntryVO"), {}, {}, {{QStringLiteral("relatedTask"), kTask}}},
    {kSession,
     {},
     {{kUniqueIdentifier, Type::string},
      {QStringLiteral("note"), Type::string},
      {QStringLiteral("timeStart"), Type::date},
      {QStringLiteral("timeEnd"), Type::date}},
     {{QStringLiteral("relatedTimeEntry"), QStringLiteral("TimeEntryVO")}}},
};

ImportError failure(const QString& key, const QString& detail) {
    ImportError error;
    error.detailedError = localized(key) + QStringLiteral(" (") + detail + u')';
    return error;
}

bool flag(const QVariantMap& values, const QString& key) {
    return values.value(key).toLongLong() != 0;
}

// The objects the import writes, in the context of the import's background task. The live
// objects are found by identifier in maps read once: a fetch per object would also search
// every object the import has inserted so far.
class FirstVersionImport {
public:
    FirstVersionImport(ObjectContext& context, DataModel& model, BasicImporter& importer,
                       const QList<LegacyRow>& rows)
        : m_context(context), m_model(model), m_importer(importer), m_rows(rows), m_now(Clock::now()) {}

    // False when cancelled.
    bool run(bool replaceExisting) {
        if (!replaceExisting) {
            index(m_projects, Project::entityName());
            index(m_tasks, TimedTask::entityName());
            index(m_records, ATaskRecord::entityName());
        }
        for (const LegacyRow& row : m_rows) {
            if (row.entity != kTask)
                continue;
            if (m_importer.isCancelled())
                return false;
            importTask(row);
        }
        for (const LegacyRow& row : m_rows) {
            if (row.entity != kSession)
                continue;
            if (m_importer.isCancelled())
                return false;
            importSession(row);
        }
        return true;
    }

    const Velt1DataModelImporter::Report& report() const { return m_report; }

private:
    void index(QHash<QString, ManagedObject*>& map, const QString& entityName) {
        for (ManagedObject* object : fetch(m_context, entityName, std::nullopt, std::nullopt, std::nullopt)) {
            const QString id = object->value(QStringLiteral("uniqueID")).toString();
            if (!id.isEmpty() && !map.contains(id))
                map.insert(id, object);
        }
    }

    const LegacyRow* target(const LegacyRow& row, const QString& relationship) const {
        const auto found = row.toOne.constFind(relationship);
        return found == row.toOne.cend() ? nullptr : &m_rows.at(*found);
    }

    static void setIdentifier(AData* object, const QString& id) {
        object->writeSilently([object, &id] {
            object->setValue(QStringLiteral("uniqueID"), id);
            object->checkValuesAndRepair();
        });
    }

    void importTask(const LegacyRow& row) {
        const LegacyRow* old = target(row, QStringLiteral("relatedProject"));
        const QString taskID = row.values.value(kUniqueIdentifier).toString();
        const QString projectID = old ? old->values.value(kUniqueIdentifier).toString() : QString();
        if (taskID.isEmpty() || projectID.isEmpty())
            return;
        auto* project = static_cast<Project*>(m_projects.value(projectID));
        if (!project) {
            project = makeProject(old->values);
            setIdentifier(project, projectID);
            m_projects.insert(projectID, project);
            m_madeProjects.insert(project);
        }
        if (m_tasks.contains(taskID))
            return;
        auto* task = static_cast<TimedTask*>(m_model.createTask(project, TaskType::timed));
        // Making a task opens its project; one made here stays as the first version left it.
        if (m_madeProjects.contains(project))
            project->setValue(QStringLiteral("opened"), flag(old->values, QStringLiteral("isOpened")));
        const QVariantMap& values = row.values;
        task->setValue(QStringLiteral("name"), values.value(QStringLiteral("name")).toString());
        task->setValue(QStringLiteral("completedDate"),
                       flag(values, QStringLiteral("completed")) ? QVariant(m_now) : QVariant());
        task->setValue(QStringLiteral("createdDate"), values.value(QStringLiteral("createdDate"), m_now));
        task->setValue(QStringLiteral("dueDate"), values.value(QStringLiteral("dueDate")));
        task->setValue(QStringLiteral("opened"), true);
        task->setValue(QStringLiteral("sortIndex"), values.value(QStringLiteral("sortIndex"), qint64(0)));
        task->setValue(QStringLiteral("hourlyRate"), values.value(QStringLiteral("hourlyRate"), 0.0));
        task->setValue(QStringLiteral("plannedDuration"),
                       values.value(QStringLiteral("plannedDuration"), 0.0));
        task->setValue(QStringLiteral("roundingMethod"),
                       values.value(QStringLiteral("roundingMethod"), qint64(1)));
        task->setValue(QStringLiteral("roundingMinutes"),
                       values.value(QStringLiteral("roundingMinutes"), qint64(1)));
        setIdentifier(task, taskID);
        m_tasks.insert(taskID, task);
    }

    Project* makeProject(const QVariantMap& values) {
        Project* project = m_model.createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), values.value(QStringLiteral("name")).toString());
        project->setValue(QStringLiteral("completedDate"),
                          flag(values, QStringLiteral("completed")) ? QVariant(m_now) : QVariant());
        const QVariant custom = values.value(QStringLiteral("customColor"));
        const qint64 identifier = values.value(QStringLiteral("colorIdentifier"), qint64(-1)).toLongLong();
        if (custom.isValid())
            project->setValue(QStringLiteral("color"), custom.toLongLong() & 0xFFFFFF);
        else if (identifier >= 0 && identifier < qint64(std::size(kPaletteColors)))
            project->setValue(QStringLiteral("color"), qint64(kPaletteColors[identifier]));
        project->setValue(QStringLiteral("createdDate"), values.value(QStringLiteral("createdDate"), m_now));
        project->setValue(QStringLiteral("dueDate"), values.value(QStringLiteral("dueDate")));
        project->setValue(QStringLiteral("opened"), flag(values, QStringLiteral("isOpened")));
        project->setValue(QStringLiteral("sortIndex"), qint64(-10000));
        return project;
    }

    void importSession(const LegacyRow& row) {
        const LegacyRow* entry = target(row, QStringLiteral("relatedTimeEntry"));
        const LegacyRow* old = entry ? target(*entry, QStringLiteral("relatedTask")) : nullptr;
        const QString id = row.values.value(kUniqueIdentifier).toString();
        if (!old || id.isEmpty())
            return;
        auto* task = dynamic_cast<TimedTask*>(m_tasks.value(old->values.value(kUniqueIdentifier).toString()));
        if (!task || m_records.contains(id))
            return;
        const QVariant start = row.values.value(QStringLiteral("timeStart"));
        const QVariant end = row.values.value(QStringLiteral("timeEnd"));
        const QString taskName = task->stringValue(QStringLiteral("name"));
        if (!start.isValid()) {
            // The end tells sessions of one task apart.
            m_report.withoutStart.add(end.isValid() ? taskName + QLatin1Char(' ') +
                                                          end.toDateTime().toLocalTime().toString(
                                                              QStringLiteral("yyyy-MM-dd HH:mm"))
                                                    : taskName);
            return;
        }
        TimedTaskRecord* record = m_model.createTimedTaskRecord(task);
        record->setValue(QStringLiteral("billingState"), qint64(0));
        record->setValue(QStringLiteral("note"), row.values.value(QStringLiteral("note")).toString());
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->writeSilently([record, &id] {
            record->setValue(QStringLiteral("uniqueID"), id);
            record->checkValuesAndRepair();
        });
        m_records.insert(id, record);
        ++m_report.imported;
        m_importer.updateProgress(taskName, -1.0);
    }

    ObjectContext& m_context;
    DataModel& m_model;
    BasicImporter& m_importer;
    const QList<LegacyRow>& m_rows;
    const QDateTime m_now;
    QHash<QString, ManagedObject*> m_projects;
    QSet<Project*> m_madeProjects;
    QHash<QString, ManagedObject*> m_tasks;
    QHash<QString, ManagedObject*> m_records;
    Velt1DataModelImporter::Report m_report;
};

} // namespace

struct Velt1DataModelImporter::Content {
    QList<LegacyRow> rows;
};

Velt1DataModelImporter::Velt1DataModelImporter(QString url, DataModel& model, SyncController& syncController)
    : BasicImporter(model, syncController), m_url(std::move(url)) {}

Velt1DataModelImporter::~Velt1DataModelImporter() = default;

const QList<LegacyEntity>& Velt1DataModelImporter::storeModel() {
    return kModel;
}

std::optional<ImportError> Velt1DataModelImporter::prepareImportData() {
    m_content.reset();
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("tmp_backup.data"));
    if (!folder.isValid() || !copyStoreFile(m_url, copy))
        return failure(QStringLiteral("Velt1ImportCopyFailed"), m_url);
    QString error;
    std::optional<QList<LegacyRow>> rows = LegacyStore::read(copy, kModel, &error);
    if (!rows) {
        LOG_TO_FILE(error);
        return failure(QStringLiteral("Velt1ImportNotADataFile"), error);
    }
    m_content = std::make_shared<const Content>(Content{std::move(*rows)});
    return std::nullopt;
}

void Velt1DataModelImporter::importData(bool replaceExisting) {
    std::shared_ptr<Velt1DataModelImporter> self =
        std::static_pointer_cast<Velt1DataModelImporter>(shared_from_this());
    std::shared_ptr<const Content> content = m_content;
    auto report = std::make_shared<Report>();
    DataModel& data = model();
    data.coreDataCoordinator().performBackgroundTransaction(
        [self, content, report, replaceExisting, &data](ObjectContext* context) {
            if (replaceExisting)
                data.deleteAllData();
            FirstVersionImport import(*context, data, *self, content->rows);
            const bool complete = import.run(replaceExisting);
            *report = import.report();
            // A cancelled import stores nothing.
            return complete && !self->isCancelled();
        },
        [self, report](bool saved) {
            self->m_report = *report;
            self->importFinished(saved);
        });
}

void Velt1DataModelImporter::importFinished(bool saved) {
    m_content.reset();
    if (isCancelled())
        return;
    if (!saved) {
        finishImport(failure(QStringLiteral("Velt1ImportSaveFailed"), m_url));
        return;
    }
    DataModel& data = model();
    data.migrateRecordsOfTasksWithSubtasks();
    data.convertFixedRateTasks();
    data.applySortOrder();
    data.performAction(DataModel::Event::projectsTasksChanged);
    data.coreDataCoordinator().save(5.0);
    finishImport();
    ImportReport::announce(localized(QStringLiteral("ImportFromVelt1")), m_report.imported,
                           {m_report.withoutStart.text(QStringLiteral("Velt1ImportLeftOutWithoutStart"))});
}
