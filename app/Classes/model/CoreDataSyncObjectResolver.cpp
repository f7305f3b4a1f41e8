#include "app/Classes/model/CoreDataSyncObjectResolver.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/SyncDictionary.h"
#include "app/SharedClasses/SharedDataRecord.h"
#include "app/SharedClasses/SharedDataRecordCache.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QSet>

#include <utility>

namespace {

// What an incoming "type" is linked to, and what happens without a "related_id".
struct KindRule {
    enum class Missing { unlink, keepLink };

    const char* type;
    const char* parentEntity;
    const char* link;
    Missing missing = Missing::unlink;
    // A sub-task kind: an object of this task kind with the same identifier becomes it.
    const char* convertedFrom = nullptr;
};

constexpr KindRule kKindRules[] = {
    {"Project", "ProjectCategory", "relatedCategory"},
    {"ProjectCategory", nullptr, nullptr},
    {"TimedTask", "Project", "relatedProject"},
    {"TimedSubTask", "TimedTask", "relatedTask", KindRule::Missing::unlink, "TimedTask"},
    {"FixedRateTask", "Project", "relatedProject"},
    {"FixedRateSubTask", "FixedRateTask", "relatedTask", KindRule::Missing::unlink, "FixedRateTask"},
    {"MileageTask", "Project", "relatedProject"},
    {"TimedTaskRecord", "TimedTask", "relatedTask", KindRule::Missing::keepLink},
    {"FixedRateTaskRecord", "FixedRateTask", "relatedTask"},
    {"MileageTaskRecord", "MileageTask", "relatedTask"},
    {"NonWorkingRecord", nullptr, nullptr},
    {"Preferences", nullptr, nullptr},
};

const KindRule* kindRule(const QString& type) {
    for (const KindRule& rule : kKindRules) {
        if (type == QLatin1String(rule.type))
            return &rule;
    }
    return nullptr;
}

QString uniqueIDOf(const ManagedObject* object) {
    return object->value(QStringLiteral("uniqueID")).toString();
}

void logSkipped(const QString& what) {
    LOG_TO_FILE(QStringLiteral("sync dictionary skipped: ") + what);
}

// "id" and "type" of a dictionary; none, logged, when either is missing or unusable.
std::optional<std::pair<QString, QString>> identity(const QJsonObject& dict, const char* list) {
    const std::optional<QString> type = SyncDictionary::identifier(dict.value(QStringLiteral("type")));
    const std::optional<QString> id = SyncDictionary::identifier(dict.value(QStringLiteral("id")));
    if (!type || !id) {
        logSkipped(QStringLiteral("%1 without a usable text under \"%2\"")
                       .arg(QLatin1String(list), !type ? QStringLiteral("type") : QStringLiteral("id")));
        return std::nullopt;
    }
    return std::pair{*id, *type};
}

// The objects of the resolver's source that a batch names, read once before anything
// changes and kept current with what the batch creates and deletes. A fetch in a context
// with thousands of unsaved objects walks all of them, so looking each one up in the
// store would make a batch take quadratic time.
class ObjectIndex {
public:
    void load(ObjectContext& context, const QStringList& uniqueIDs, qint64 source) {
        using Op = Predicate::Operator;
        constexpr qsizetype chunk = 500;
        for (const char* root : {"AData", "ATaskRecord"}) {
            for (qsizetype first = 0; first < uniqueIDs.size(); first += chunk) {
                const Predicate predicate =
                    Predicate::compare(QStringLiteral("uniqueID"), Op::in, uniqueIDs.mid(first, chunk)) &&
                    Predicate::compare(QStringLiteral("source"), Op::equal, source);
                for (ManagedObject* object : fetch(context, QLatin1String(root), predicate, std::nullopt))
                    add(object);
            }
        }
    }
    void add(ManagedObject* object) { m_objects[uniqueIDOf(object)].append(object); }
    void remove(ManagedObject* object) { m_objects[uniqueIDOf(object)].removeOne(object); }
    // The first live object with the identifier of the entity or one below it.
    ManagedObject* find(const QString& uniqueID, const EntityDescription& entity) const {
        for (ManagedObject* object : m_objects.value(uniqueID)) {
            if (!object->isDeleted() && object->entity().isKindOf(entity))
                return object;
        }
        return nullptr;
    }

private:
    QHash<QString, QList<ManagedObject*>> m_objects;
};

// Whether linking `object` below `parent` would make it its own ancestor.
bool makesCycle(const ManagedObject* object, const ManagedObject* parent) {
    QSet<const ManagedObject*> seen;
    for (const ManagedObject* step = parent; step && !seen.contains(step);
         step = step->toOne(QStringLiteral("relatedTask"))) {
        if (step == object)
            return true;
        seen.insert(step);
    }
    return false;
}

// A sub-task kind: its rule turns a task of the same identifier into it.
bool isSubtask(const ManagedObject* task) {
    const KindRule* rule = kindRule(task->entity().name());
    return rule && rule->convertedFrom;
}

// The task at the top of `task`'s parents: the one that sub-tasks of `task` go below, so
// that the outline stays two levels deep. None when the parents end in a sub-task without a
// task, whose sub-tasks no list shows.
ManagedObject* topTask(ManagedObject* task) {
    QSet<const ManagedObject*> seen{task};
    while (ManagedObject* parent = task->toOne(QStringLiteral("relatedTask"))) {
        if (seen.contains(parent))
            return nullptr;
        seen.insert(parent);
        task = parent;
    }
    return isSubtask(task) ? nullptr : task;
}

// The steps of one batch, inside its sync task's context.
class Batch {
public:
    Batch(ObjectContext& context, CoreDataSaveMonitor& monitor, std::function<void(double)> progress,
          double total)
        : m_context(context), m_monitor(monitor), m_source(qint64(monitor.observedSourceType())),
          m_progress(std::move(progress)), m_total(total) {}

    void prepare(const QList<QJsonObject>& updates, const QList<QJsonObject>& deletions) {
        QSet<QString> named;
        for (const QJsonObject& dict : updates) {
            for (const char* key : {"id", "related_id"}) {
                if (const auto id = SyncDictionary::identifier(dict.value(QLatin1String(key))))
                    named.insert(*id);
            }
        }
        for (const QJsonObject& dict : deletions) {
            if (const auto id = SyncDictionary::identifier(dict.value(QStringLiteral("id"))))
                named.insert(*id);
        }
        m_index.load(m_context, named.values(), m_source);
    }

    void applyUpdates(const QList<QJsonObject>& updates) {
        QStringList processed;
        processed.reserve(updates.size());
        for (const QJsonObject& dict : updates) {
            const auto ids = identity(dict, "an update");
            if (!ids)
                continue;
            const auto& [id, type] = *ids;
            processed.append(CoreDataSaveMonitor::changeKey(type, id));
            if (const KindRule* rule = kindRule(type)) {
                applyUpdate(dict, id, *rule);
                m_updatedKinds.insert(id, type);
            } else {
                logSkipped(QStringLiteral("an update of the unknown type \"%1\"").arg(type.left(40)));
            }
            advance();
        }
        m_monitor.markProcessed(processed);
        reportProgress();
    }

    void applyDeletions(const QList<QJsonObject>& deletions) {
        QStringList processed;
        for (const QJsonObject& dict : deletions) {
            const auto ids = identity(dict, "a deletion");
            if (!ids)
                continue;
            const auto& [id, type] = *ids;
            // Only an object of this resolver's source: the team server cannot delete a local
            // object that shares an identifier, nor the cloud a team object. An object this
            // batch updated as another kind is left alone: a task that became a sub-task
            // elsewhere, or back, keeps its identifier, and this deletes its old kind's document.
            const EntityDescription* entity = m_context.model().entity(type);
            const auto updated = m_updatedKinds.constFind(id);
            const bool otherKind = updated != m_updatedKinds.constEnd() && *updated != type;
            if (ManagedObject* object = entity && !otherKind ? m_index.find(id, *entity) : nullptr) {
                m_index.remove(object);
                m_context.deleteObject(object);
            }
            processed.append(CoreDataSaveMonitor::changeKey(type, id));
            advance();
        }
        m_monitor.markProcessed(processed);
        reportProgress();
    }

private:
    // `type` is one of the kinds of the rules, or the parent entity of one.
    ManagedObject* findOrCreate(const std::optional<QString>& uniqueID, const QString& type) {
        const EntityDescription* entity = m_context.model().entity(type);
        if (!uniqueID || !entity)
            return nullptr;
        if (ManagedObject* found = m_index.find(*uniqueID, *entity))
            return found;
        ManagedObject* created = m_context.insertObject(type);
        if (!created)
            return nullptr;
        if (entity->indexOf(QStringLiteral("name")) >= 0)
            created->setValue(QStringLiteral("name"), localized(QStringLiteral("AppSyncHint")));
        if (type == QLatin1String("Project"))
            created->setValue(QStringLiteral("color"), qint64(kPaletteColors[0]));
        created->setValue(QStringLiteral("uniqueID"), *uniqueID);
        created->setValue(QStringLiteral("source"), m_source);
        // Out of every list, and not sent, until its own dictionary arrives.
        created->setValue(QStringLiteral("revision"), -1);
        m_index.add(created);
        return created;
    }

    void applyUpdate(const QJsonObject& dict, const QString& id, const KindRule& rule) {
        const QString type = QLatin1String(rule.type);
        if (type == Preferences::entityName()) {
            // Applied with its observer on, so that a new history empties the history cache.
            Preferences::fetch(m_context)->updateFromDict(dict);
            return;
        }
        ManagedObject* previous = nullptr;
        if (rule.convertedFrom)
            previous = m_index.find(id, *m_context.model().entity(QLatin1String(rule.convertedFrom)));
        auto* object = dynamic_cast<ObservedObject*>(findOrCreate(id, type));
        if (!object)
            return;
        object->setIgnoreObservers(true);
        object->updateFromDict(dict);
        if (rule.link)
            link(object, previous, dict, rule);
        object->setIgnoreObservers(false);
        if (previous && previous != object)
            replace(previous, object);
    }

    // `previous` is the task that `object` replaces, if any.
    void link(ObservedObject* object, ManagedObject* previous, const QJsonObject& dict,
              const KindRule& rule) {
        const QJsonValue related = dict.value(QStringLiteral("related_id"));
        const QString key = QLatin1String(rule.link);
        if (related.isUndefined() || related.isNull()) {
            if (rule.missing == KindRule::Missing::unlink)
                object->setToOne(key, nullptr);
            return;
        }
        const std::optional<QString> parentID = SyncDictionary::identifier(related);
        if (!parentID) {
            logSkipped(QStringLiteral("the unusable \"related_id\" of %1 %2; its link is kept")
                           .arg(QLatin1String(rule.type), uniqueIDOf(object)));
            return;
        }
        ManagedObject* parent = findOrCreate(parentID, QLatin1String(rule.parentEntity));
        if (rule.convertedFrom && parent) {
            if (makesCycle(object, parent) || (previous && makesCycle(previous, parent))) {
                logSkipped(
                    QStringLiteral("the \"related_id\" %1 of %2 %3, which would make it its own parent")
                        .arg(*parentID, QLatin1String(rule.type), uniqueIDOf(object)));
                return;
            }
            // The records of a third outline level would count in the top task's total while
            // no list shows them: a sub-task named as a parent stands for its own task, as a
            // sub-task dropped on a sibling moves beside it. With no task to stand for, the
            // link is kept, so that nothing leaves the lists.
            ManagedObject* task = topTask(parent);
            if (!task) {
                logSkipped(QStringLiteral(
                               "the \"related_id\" %1 of %2 %3, a sub-task without a task; its link is kept")
                               .arg(*parentID, QLatin1String(rule.type), uniqueIDOf(object)));
                return;
            }
            if (task != parent)
                LOG_TO_FILE(
                    QStringLiteral("the sub-task %1 named as the parent of %2 %3 stands for its task %4")
                        .arg(*parentID, QLatin1String(rule.type), uniqueIDOf(object), uniqueIDOf(task)));
            parent = task;
        }
        object->setToOne(key, parent);
    }

    // A task that became a sub-task elsewhere: its records move to the new object and its
    // sub-tasks to the new object's task, before the old one goes, so that the delete rules
    // take nothing along and the outline stays two levels deep.
    void replace(ManagedObject* previous, ManagedObject* replacement) {
        auto moveAll = [previous](const QString& relationship, ManagedObject* owner) {
            for (ManagedObject* member : previous->toMany(relationship)) {
                auto* observed = static_cast<ObservedObject*>(member);
                observed->writeSilently([&] { observed->setToOne(QStringLiteral("relatedTask"), owner); });
            }
        };
        ManagedObject* task = topTask(replacement);
        moveAll(QStringLiteral("records"), replacement);
        moveAll(QStringLiteral("subtasks"), task ? task : replacement);
        m_index.remove(previous);
        m_context.deleteObject(previous);
    }

    // Every fraction is reported, a hundredth's worth in one message to the main thread:
    // a message for every object would cost more than applying it.
    void advance() {
        const double fraction = ++m_handled / m_total;
        m_unreported.append(fraction);
        if (fraction - m_reported >= 0.01)
            reportProgress();
    }

    void reportProgress() {
        if (m_unreported.isEmpty())
            return;
        m_reported = m_unreported.last();
        MainQueue::async([progress = m_progress, fractions = std::exchange(m_unreported, {})] {
            for (double value : fractions)
                progress(value);
        });
    }

    ObjectContext& m_context;
    CoreDataSaveMonitor& m_monitor;
    const qint64 m_source;
    std::function<void(double)> m_progress;
    const double m_total;
    double m_handled = 0;
    double m_reported = 0;
    QList<double> m_unreported;
    ObjectIndex m_index;
    // The kind of each identifier's update applied.
    QHash<QString, QString> m_updatedKinds;
};

} // namespace

struct CoreDataSyncObjectResolver::Private {
    DataModel& model;
    CoreDataSaveMonitor& saveMonitor;

    std::optional<SharedDataRecordCache> processSharedData(ObjectContext& mergeContext);
};

CoreDataSyncObjectResolver::CoreDataSyncObjectResolver(DataModel& model, CoreDataSaveMonitor& saveMonitor)
    : d(std::make_shared<Private>(Private{model, saveMonitor})) {}

CoreDataSyncObjectResolver::~CoreDataSyncObjectResolver() = default;

void CoreDataSyncObjectResolver::resolve(const QList<QJsonObject>& updates,
                                         const QList<QJsonObject>& deletions,
                                         std::function<void(double fraction)> progress,
                                         std::function<void(bool saved)> completion) {
    if (!progress)
        progress = [](double) {};
    auto sharedData = std::make_shared<std::optional<SharedDataRecordCache>>();
    // Each step holds the resolver's state only while it runs: a sync engine that goes
    // away meanwhile ends the work after the current step.
    std::weak_ptr<Private> weak = d;
    d->model.coreDataCoordinator().performSyncTask(
        [weak, updates, deletions, progress, sharedData](ObjectContext* context) {
            // Never zero, also for two empty lists.
            const double total = double(updates.size() + deletions.size()) + 1e-16;
            std::optional<Batch> batch;
            if (const std::shared_ptr<Private> self = weak.lock()) {
                batch.emplace(*context, self->saveMonitor, progress, total);
                batch->prepare(updates, deletions);
                batch->applyUpdates(updates);
            }
            if (batch && !weak.expired())
                batch->applyDeletions(deletions);
            if (const std::shared_ptr<Private> self = weak.lock())
                *sharedData = self->processSharedData(*context);
        },
        [progress, sharedData, completion = std::move(completion)](bool saved) {
            // The handled timers leave the shared record only once the store holds them.
            if (saved && *sharedData)
                (*sharedData)->save();
            progress(1.0);
            if (completion)
                completion(saved);
        });
}

std::optional<SharedDataRecordCache>
CoreDataSyncObjectResolver::processSharedData(ObjectContext& mergeContext) {
    return d->processSharedData(mergeContext);
}

std::optional<SharedDataRecordCache>
CoreDataSyncObjectResolver::Private::processSharedData(ObjectContext& mergeContext) {
    SharedDataRecordCache cache;
    cache.load();
    SharedDataRecord data;
    const QVariantMap fields = cache.fields();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        data.setField(it.key(), it.value());
    const QList<CloudKitSharedTimers::Timer> pending =
        data.pendingSyncTimers ? data.pendingSyncTimers->timers : QList<CloudKitSharedTimers::Timer>();
    LOG_TO_FILE(QStringLiteral("new timers: %1").arg(pending.size()));
    if (pending.isEmpty())
        return std::nullopt;

    const qint64 source = qint64(saveMonitor.observedSourceType());
    QList<CloudKitSharedTimers::Timer> handled;
    for (const CloudKitSharedTimers::Timer& timer : pending) {
        auto* task = static_cast<ATask*>(fetch(mergeContext, QStringLiteral("TimedTask"), timer.taskID));
        if (!task) {
            handled.append(timer);
            continue;
        }
        // A team task's timer waits for the team resolver, a local one for the local one.
        if ((task->source() == 1) != (source == 1))
            continue;
        auto* record =
            static_cast<ATaskRecord*>(fetch(mergeContext, QStringLiteral("ATaskRecord"), timer.uniqueID));
        if (!record) {
            record = static_cast<ATaskRecord*>(mergeContext.insertObject(QStringLiteral("TimedTaskRecord")));
            record->setValue(QStringLiteral("source"), task->source());
            record->setValue(QStringLiteral("uniqueID"), timer.uniqueID);
            record->setValue(QStringLiteral("timeStart"), timer.startDate);
            record->setValue(QStringLiteral("lastModified"), Clock::now());
            record->setToOne(QStringLiteral("relatedTask"), task);
            task->invalidateCache();
            LOG_TO_FILE(QStringLiteral("creating new timer: ") +
                        timer.startDate.toUTC().toString(Qt::ISODate));
        }
        if (timer.endDate) {
            record->setValue(QStringLiteral("timeEnd"), *timer.endDate);
            task->invalidateCache();
        }
        if (!timer.note.isEmpty()) {
            const QString note = record->stringValue(QStringLiteral("note"));
            record->setValue(QStringLiteral("note"),
                             note.isEmpty() ? timer.note : note + QLatin1Char('\n') + timer.note);
        }
        handled.append(timer);
        saveMonitor.markObjectChanged(record);
    }
    QList<CloudKitSharedTimers::Timer> remaining;
    for (const CloudKitSharedTimers::Timer& timer : pending) {
        if (!handled.contains(timer))
            remaining.append(timer);
    }
    data.pendingSyncTimers = CloudKitSharedTimers{remaining};
    if (!cache.record)
        return std::nullopt;
    cache.setFields(data.cloudKitFields());
    return cache;
}
