#include "app/Classes/import/TimingsImporter.h"

#include "app/Classes/import/DecimalText.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/legacystore/ReferenceDate.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Crypto.h"
#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

#include <cmath>

namespace {

const QString kUniqueID = QStringLiteral("uniqueID");

ImportError failure(const QString& key, const QString& detail) {
    ImportError error;
    error.detailedError = localized(key).arg(detail);
    return error;
}

// The line of the text on which the character at `offset` lies, counted from 1.
qsizetype lineAt(const QByteArray& text, qsizetype offset) {
    return text.first(std::clamp(offset, qsizetype(0), text.size())).count('\n') + 1;
}

std::optional<QString> text(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<QDateTime> date(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isDouble() ? dateSinceReferenceDate(value.toDouble()) : std::nullopt;
}

// A number text that does not parse counts as no number.
std::optional<double> numberText(const QJsonObject& object, const QString& key) {
    const std::optional<QString> value = text(object, key);
    return value ? decimalNumber(*value) : std::nullopt;
}

QVariant variant(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant variant(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

// "#" and six hexadecimal digits as 0xRRGGBB; an alpha after them is dropped.
std::optional<qint64> hexColor(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9A-Fa-f]{6}"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.first(6).toLongLong(nullptr, 16);
}

// One item of the log that has the fields every kind needs.
struct Item {
    QString uid;
    QString entity;
    QJsonObject a;
    QJsonObject r;
};

std::optional<Item> item(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const std::optional<QString> uid = text(object, QStringLiteral("uid"));
    const std::optional<QString> entity = text(object, QStringLiteral("entity"));
    if (!uid || !entity || !object.value(QStringLiteral("a")).isObject())
        return std::nullopt;
    return Item{*uid, *entity, object.value(QStringLiteral("a")).toObject(),
                object.value(QStringLiteral("r")).toObject()};
}

// The objects the import writes, in the context of the import's background task, pass by
// pass: later passes read what earlier ones made and collected. The live objects are found
// by identifier in maps read once: a fetch per object would also search every object the
// import has inserted so far.
class TimingsWrite {
public:
    TimingsWrite(ObjectContext& context, DataModel& model, BasicImporter& importer, bool replaceExisting)
        : m_context(context), m_model(model), m_importer(importer), m_now(Clock::now()),
          m_groupName(localized(QStringLiteral("FixedRateTaskConvertGroupName"))) {
        if (replaceExisting)
            return;
        index(m_categories, ProjectCategory::entityName());
        index(m_projects, Project::entityName());
        index(m_tasks, ATask::entityName());
        index(m_records, ATaskRecord::entityName());
    }

    // False when cancelled.
    bool run(const QJsonArray& items) {
        using Pass = void (TimingsWrite::*)(const Item&);
        const std::pair<const char*, Pass> passes[] = {
            {"Root", &TimingsWrite::importRoot},
            {"Client", &TimingsWrite::importClient},
            {"Project", &TimingsWrite::importProject},
            {"SubProject", &TimingsWrite::importSubProject},
            {"TimedRecording", &TimingsWrite::importTimedRecording},
            {"FixedRecording", &TimingsWrite::importFixedRecording},
        };
        for (const auto& [kind, pass] : passes) {
            for (const QJsonValue& value : items) {
                if (m_importer.isCancelled())
                    return false;
                const std::optional<Item> found = item(value);
                if (found && found->entity == QLatin1String(kind))
                    (this->*pass)(*found);
            }
        }
        return true;
    }

    const TimingsImporter::Report& report() const { return m_report; }

private:
    void index(QHash<QString, ManagedObject*>& map, const QString& entityName) {
        for (ManagedObject* object : fetch(m_context, entityName, std::nullopt, std::nullopt, std::nullopt)) {
            const QString id = object->value(kUniqueID).toString();
            if (!id.isEmpty() && !map.contains(id))
                map.insert(id, object);
        }
    }

    QVariant completion(bool completed) const { return completed ? QVariant(m_now) : QVariant(); }

    void importRoot(const Item& item) {
        if (!item.a.isEmpty() && text(item.a, QStringLiteral("rate")))
            m_rootHourlyRate = numberText(item.a, QStringLiteral("rate")).value_or(0);
    }

    void importClient(const Item& item) {
        const std::optional<QString> name = text(item.a, QStringLiteral("name"));
        if (!name)
            return;
        auto* category = static_cast<ProjectCategory*>(m_categories.value(item.uid));
        if (!category) {
            category = m_model.createCategory(*name, SourceType::local);
            category->setValue(kUniqueID, item.uid);
            m_categories.insert(item.uid, category);
        }
        category->setValue(QStringLiteral("name"), *name);
        if (!text(item.a, QStringLiteral("rate")))
            return;
        if (const std::optional<double> rate = numberText(item.a, QStringLiteral("rate")))
            m_clientHourlyRates.insert(item.uid, *rate);
        else
            m_clientHourlyRates.remove(item.uid);
    }

    void importProject(const Item& item) {
        const std::optional<QString> name = text(item.a, QStringLiteral("name"));
        if (!name)
            return;
        auto* project = dynamic_cast<Project*>(m_projects.value(item.uid));
        if (!project) {
            project = m_model.createProject(SourceType::local);
            m_projects.insert(item.uid, project);
        }
        project->setValue(QStringLiteral("name"), *name);
        project->setValue(kUniqueID, item.uid);
        project->setValue(QStringLiteral("defaultHourlyRate"), m_rootHourlyRate);
        if (const std::optional<QString> client = text(item.r, QStringLiteral("client"))) {
            ManagedObject* category = m_categories.value(*client);
            project->setToOne(QStringLiteral("relatedCategory"), category);
            project->setValue(QStringLiteral("color"),
                              category ? category->value(QStringLiteral("color")) : QVariant());
            if (m_clientHourlyRates.contains(*client))
                project->setValue(QStringLiteral("defaultHourlyRate"), m_clientHourlyRates.value(*client));
        }
        for (const QJsonValue& subProject : item.r.value(QStringLiteral("subProjects")).toArray()) {
            if (subProject.isString())
                m_subProjectsIDToProject.insert(subProject.toString(), project);
        }
        if (text(item.a, QStringLiteral("rate")))
            project->setValue(QStringLiteral("defaultHourlyRate"),
                              variant(numberText(item.a, QStringLiteral("rate"))));
        if (const std::optional<QString> color = text(item.a, QStringLiteral("color")))
            if (const std::optional<qint64> value = hexColor(*color))
                project->setValue(QStringLiteral("color"), *value);
        const bool archived = item.a.value(QStringLiteral("archived")).toDouble() == 1.0;
        // Another import keeps the day an archived project was first archived.
        if (!archived || !project->completedDate())
            project->setValue(QStringLiteral("completedDate"), completion(archived));
        if (ProjectCategory* category = project->relatedCategory()) {
            bool allCompleted = true;
            for (ManagedObject* member : category->toMany(QStringLiteral("projects")))
                allCompleted = allCompleted && static_cast<Project*>(member)->isCompleted();
            category->setIgnoreObservers(true);
            category->setCompleted(allCompleted);
            category->setIgnoreObservers(false);
        }
    }

    void importSubProject(const Item& item) {
        Project* project = nullptr;
        if (const std::optional<QString> owner = text(item.r, QStringLiteral("project")))
            project = dynamic_cast<Project*>(m_projects.value(*owner));
        if (!project)
            project = m_subProjectsIDToProject.value(item.uid);
        if (!project)
            return;
        auto* task = dynamic_cast<TimedTask*>(m_tasks.value(item.uid));
        if (!task) {
            task = static_cast<TimedTask*>(m_model.createTask(project, TaskType::timed));
            task->setValue(kUniqueID, item.uid);
            m_tasks.insert(item.uid, task);
        }
        task->setValue(QStringLiteral("name"), text(item.a, QStringLiteral("name")).value_or(QString()));
        if (project->isCompleted() && !task->isCompleted())
            task->setValue(QStringLiteral("completedDate"), m_now);
        double rate = m_rootHourlyRate;
        if (const std::optional<double> own = numberText(item.a, QStringLiteral("rate")))
            rate = *own;
        else if (const QVariant inherited = project->value(QStringLiteral("defaultHourlyRate"));
                 inherited.isValid())
            rate = inherited.toDouble();
        task->setValue(QStringLiteral("hourlyRate"), rate);
        const std::optional<double> budget = numberText(item.a, QStringLiteral("budget"));
        if (budget && rate > 0) {
            // A budget that comes to more seconds than a number holds sets no planned time.
            if (const double seconds = *budget / rate * 3600; std::isfinite(seconds))
                task->setValue(QStringLiteral("plannedDuration"), seconds);
        }
    }

    void importTimedRecording(const Item& item) {
        const std::optional<QString> subProject = text(item.r, QStringLiteral("subProject"));
        const std::optional<QDateTime> start = date(item.a, QStringLiteral("startDate"));
        const std::optional<QDateTime> end = date(item.a, QStringLiteral("endDate"));
        auto* task = subProject ? dynamic_cast<TimedTask*>(m_tasks.value(*subProject)) : nullptr;
        if (!task)
            return;
        // A recording without a start or an end, or ending before it starts, is no time entry.
        if (!start || !end || *end < *start) {
            const QString name = task->stringValue(QStringLiteral("name"));
            m_report.withoutTimes.add(
                start ? name + QLatin1Char(' ') +
                            start->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                      : name);
            return;
        }
        auto* record = dynamic_cast<TimedTaskRecord*>(m_records.value(item.uid));
        if (!record) {
            record = m_model.createTimedTaskRecord(task);
            record->setValue(kUniqueID, item.uid);
            m_records.insert(item.uid, record);
        }
        record->setValue(QStringLiteral("timeStart"), *start);
        record->setValue(QStringLiteral("timeEnd"), *end);
        record->setValue(QStringLiteral("note"), variant(text(item.a, QStringLiteral("notes"))));
        ++m_report.imported;
        m_importer.updateProgress(task->stringValue(QStringLiteral("name")), -1.0);
    }

    FixedRateTask* groupTask(const QString& subProject) {
        const QString id = subProject + QStringLiteral("_fxd");
        auto* group = dynamic_cast<FixedRateTask*>(m_tasks.value(id));
        auto* timed = dynamic_cast<TimedTask*>(m_tasks.value(subProject));
        if (!group && timed && timed->project()) {
            group = static_cast<FixedRateTask*>(m_model.createTask(timed->project(), TaskType::fixedRate));
            group->setValue(kUniqueID, id);
            group->setValue(QStringLiteral("name"), m_groupName);
            m_tasks.insert(id, group);
        }
        // Items alone: the group stands in for the sub-project. Checked on every import, so
        // that another import of the same log leaves no empty task behind either.
        if (group && timed && !timed->hasRecords()) {
            m_tasks.remove(subProject);
            m_model.deleteObjects({timed}, true);
        }
        return group;
    }

    void importFixedRecording(const Item& item) {
        const std::optional<QString> subProject = text(item.r, QStringLiteral("subProject"));
        if (!subProject || !text(item.a, QStringLiteral("cost")))
            return;
        const QDateTime start = date(item.a, QStringLiteral("startDate")).value_or(m_now);
        const QString name = text(item.a, QStringLiteral("name")).value_or(QString());
        FixedRateTask* group = groupTask(*subProject);
        Project* project = group ? group->project() : nullptr;
        if (!project)
            return;
        const QString id = Crypto::sha256(*subProject + item.uid);
        auto* fixed = dynamic_cast<FixedRateSubTask*>(m_tasks.value(id));
        if (!fixed) {
            fixed = m_model.createFixedRateSubTask(group, QString());
            fixed->setValue(kUniqueID, id);
            m_tasks.insert(id, fixed);
        }
        fixed->setValue(QStringLiteral("name"), name.isEmpty() ? m_groupName : name);
        fixed->setValue(QStringLiteral("dueDate"), start);
        fixed->setValue(QStringLiteral("quantity"), 1.0);
        fixed->setValue(QStringLiteral("fixedRate"), variant(numberText(item.a, QStringLiteral("cost"))));
        const QVariant note = variant(text(item.a, QStringLiteral("notes")));
        fixed->setValue(QStringLiteral("note"), note);
        const QList<ATaskRecord*> records = fixed->sortedRecords(true);
        if (!records.isEmpty()) {
            ATaskRecord* record = records.first();
            record->setValue(kUniqueID, item.uid);
            record->setValue(QStringLiteral("timeStart"), start);
            record->setValue(QStringLiteral("timeEnd"), start);
            record->setValue(QStringLiteral("note"), note);
            m_records.insert(item.uid, record);
            ++m_report.imported;
        }
        if (project->isCompleted()) {
            for (AData* object : {static_cast<AData*>(fixed), static_cast<AData*>(group)})
                if (!object->isCompleted())
                    object->setValue(QStringLiteral("completedDate"), m_now);
        }
    }

    ObjectContext& m_context;
    DataModel& m_model;
    BasicImporter& m_importer;
    const QDateTime m_now;
    const QString m_groupName;
    double m_rootHourlyRate = 0;
    QHash<QString, double> m_clientHourlyRates;
    QHash<QString, Project*> m_subProjectsIDToProject;
    QHash<QString, ManagedObject*> m_categories;
    QHash<QString, ManagedObject*> m_projects;
    QHash<QString, ManagedObject*> m_tasks;
    QHash<QString, ManagedObject*> m_records;
    TimingsImporter::Report m_report;
};

} // namespace

TimingsImporter::TimingsImporter(QString url, DataModel& model, SyncController& syncController)
    : BasicImporter(model, syncController), m_backupURL(std::move(url)) {}

TimingsImporter::~TimingsImporter() = default;

QString TimingsImporter::logPath(const QString& url) {
    if (!QFileInfo(url).isDir())
        return url;
    return QDir(url).filePath(QStringLiteral("com.mediaatelier.timings2.sync/0/BackupLogs/Log.json"));
}

std::optional<ImportError> TimingsImporter::prepareImportData() {
    m_timingsData = QJsonArray();
    const QString path = logPath(m_backupURL);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("TimingsImportUnreadable"), path);
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString content = utf8(bytes);
    if (utf8.hasError())
        return failure(QStringLiteral("TimingsImportNotUTF8"), QFileInfo(path).fileName());
    // The log is an array that is never closed while the program writes to it.
    QByteArray closed = content.toUtf8() + ']';
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(closed, &error);
    if (document.isNull() && content.trimmed().endsWith(u']')) {
        QJsonParseError whole;
        QJsonDocument complete = QJsonDocument::fromJson(content.toUtf8(), &whole);
        if (!complete.isNull()) {
            document = complete;
            error = whole;
        }
    }
    if (document.isNull())
        return failure(QStringLiteral("TimingsImportBrokenLog"),
                       QStringLiteral("%1: %2").arg(lineAt(closed, error.offset)).arg(error.errorString()));
    const QJsonArray list = document.array();
    const QJsonObject first = list.isEmpty() ? QJsonObject() : list.first().toObject();
    m_timingsData = first.value(QStringLiteral("i")).toArray();
    return std::nullopt;
}

void TimingsImporter::importData(bool replaceExisting) {
    std::shared_ptr<TimingsImporter> self = std::static_pointer_cast<TimingsImporter>(shared_from_this());
    const QJsonArray items = m_timingsData;
    auto report = std::make_shared<Report>();
    DataModel& data = model();
    data.coreDataCoordinator().performBackgroundTransaction(
        [self, items, report, replaceExisting, &data](ObjectContext* context) {
            if (replaceExisting)
                data.deleteAllData();
            TimingsWrite write(*context, data, *self, replaceExisting);
            const bool complete = write.run(items);
            *report = write.report();
            // A cancelled import stores nothing.
            return complete && !self->isCancelled();
        },
        [self, report](bool saved) {
            self->m_report = *report;
            self->importFinished(saved);
        });
}

void TimingsImporter::importFinished(bool saved) {
    m_timingsData = QJsonArray();
    if (isCancelled())
        return;
    if (!saved) {
        finishImport(failure(QStringLiteral("TimingsImportSaveFailed"), m_backupURL));
        return;
    }
    DataModel& data = model();
    data.migrateRecordsOfTasksWithSubtasks();
    data.convertFixedRateTasks();
    data.applySortOrder();
    data.performAction(DataModel::Event::projectsTasksChanged);
    data.coreDataCoordinator().save(5.0);
    finishImport();
    ImportReport::announce(localized(QStringLiteral("ImportFromTimings")), m_report.imported,
                           {m_report.withoutTimes.text(QStringLiteral("TimingsImportLeftOutWithoutTimes"))});
}
