#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CustomUndoManager.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/TemporaryReadContext.h"
#include "app/Classes/model/VeltObjectModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <algorithm>

namespace {

// An undo or a redo is saved at once: the screens that read the store from other threads
// (statistics, dashboards) reload a moment after the announcement, and must find it there.
constexpr double kUndoSaveDelay = 0.0;

// The Edit menu's title for a step: "Undo Rename", or "Undo" for a step without a name;
// empty when there is no step.
QString menuItemTitle(bool available, const char* plainKey, const char* namedKey, const QString& actionName) {
    if (!available)
        return {};
    if (actionName.isEmpty())
        return localized(QString::fromLatin1(plainKey));
    return localized(QString::fromLatin1(namedKey)).arg(actionName);
}

} // namespace

struct DataModel::Private {
    std::shared_ptr<LocalPreferences> localPreferences;
    std::shared_ptr<TeamSession> teamSession;
    std::unique_ptr<CoreDataCoordinator> coordinator;
    // The target of the coordinator's events; they stop with it.
    QObject receiver;
    // Queued work holds this weakly and does nothing once the model is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    CustomUndoManager* undoManager() const {
        ObjectContext* view = coordinator->viewContext();
        return view ? dynamic_cast<CustomUndoManager*>(view->undoManager()) : nullptr;
    }

    // Runs an undo or a redo. A record it brings back whose identifier a pull meanwhile gave to
    // a record of its own (a change made elsewhere to a record deleted here) goes again: the
    // pulled one holds that change, and one identifier names one record, as on the peers.
    void step(CustomUndoManager& manager, bool undo) const {
        ObjectContext* view = coordinator->viewContext();
        const QList<ManagedObject*> before = view->insertedObjects();
        const QSet<ManagedObject*> insertedBefore(before.cbegin(), before.cend());
        if (undo)
            manager.undo();
        else
            manager.redo();
        QList<ATaskRecord*> restored;
        QStringList uniqueIDs;
        for (ManagedObject* object : view->insertedObjects()) {
            auto* record = dynamic_cast<ATaskRecord*>(object);
            if (record && !insertedBefore.contains(object)) {
                restored.append(record);
                uniqueIDs.append(record->uniqueID());
            }
        }
        if (restored.isEmpty())
            return;
        // Asked of the store alone: the view context would test each of its unsaved objects,
        // the restored ones among them, against every identifier. A stored record of another
        // key is the pulled one; the restored record's own row stays until its deletion is saved.
        QHash<QString, QList<quint64>> storedKeys;
        readInTemporaryContext(*coordinator, [&](ObjectContext& context) {
            for (const ATaskRecord* record : fetch<ATaskRecord>(context, uniqueIDs))
                storedKeys[record->uniqueID()].append(record->objectID().key());
        });
        for (ATaskRecord* record : std::as_const(restored)) {
            const QList<quint64> keys = storedKeys.value(record->uniqueID());
            if (std::any_of(keys.cbegin(), keys.cend(),
                            [key = record->objectID().key()](quint64 stored) { return stored != key; }))
                view->deleteObject(record);
        }
    }
};

DataModel::DataModel(std::shared_ptr<LocalPreferences> localPreferences,
                     std::shared_ptr<TeamSession> teamSession)
    : d(std::make_unique<Private>()) {
    d->localPreferences = std::move(localPreferences);
    d->teamSession = std::move(teamSession);
    ModelEnvironment::setTeamSession(d->teamSession.get());
    d->coordinator = std::make_unique<CoreDataCoordinator>(makeVeltObjectModel());
    d->coordinator->addObserver(
        &d->receiver, [this](EventProtocol*, const QVariant& error) { relayDatabaseError(error); },
        CoreDataCoordinator::Event::databaseError);
    d->coordinator->addObserver(
        &d->receiver, [this](EventProtocol*, const QVariant& objects) { backgroundSaveMerged(objects); },
        CoreDataCoordinator::Event::backgroundToMainMerged);
}

DataModel::~DataModel() {
    if (ModelEnvironment::teamSession() == d->teamSession.get())
        ModelEnvironment::setTeamSession(nullptr);
}

CoreDataCoordinator& DataModel::coreDataCoordinator() const {
    return *d->coordinator;
}

LocalPreferences& DataModel::localPreferences() const {
    return *d->localPreferences;
}

TeamSession& DataModel::teamSession() const {
    return *d->teamSession;
}

ObjectContext* DataModel::backgroundContext() const {
    return d->coordinator->backgroundContext();
}

std::weak_ptr<bool> DataModel::lifetime() const {
    return d->alive;
}

void DataModel::relayDatabaseError(const QVariant& error) {
    performAction(Event::databaseError, error);
}

void DataModel::backgroundSaveMerged(const QVariant& objects) {
    ObjectContext* context = d->coordinator->context();
    if (context && objects.canConvert<ObjectList>()) {
        bool preferencesChanged = false;
        for (ManagedObject* saved : objects.value<ObjectList>()) {
            ManagedObject* object = context->existingObject(saved->objectID());
            if (auto* data = dynamic_cast<AData*>(object)) {
                data->invalidateCache();
            } else if (auto* record = dynamic_cast<ATaskRecord*>(object)) {
                if (ATask* task = record->relatedTask())
                    task->invalidateCache();
            } else if (dynamic_cast<Preferences*>(object)) {
                preferencesChanged = true;
            }
        }
        if (preferencesChanged)
            performAction(Event::preferencesChanged);
    }
    performAction(Event::projectsTasksChanged);
}

void DataModel::beginUndoGroup(const std::optional<QString>& actionName) {
    CustomUndoManager* manager = d->undoManager();
    if (!manager || manager->isUndoRegistrationEnabled())
        return;
    manager->enableUndoRegistration();
    manager->beginUndoGrouping();
    if (actionName)
        manager->setActionName(*actionName);
}

void DataModel::endUndoGroup() {
    CustomUndoManager* manager = d->undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    manager->endUndoGrouping();
    manager->disableUndoRegistration();
}

void DataModel::removeAllUndoActions() {
    CustomUndoManager* manager = d->undoManager();
    if (!manager)
        return;
    manager->removeAllActions();
    if (manager->isUndoRegistrationEnabled())
        manager->disableUndoRegistration();
}

std::optional<QString> DataModel::undoMenuItemTitle() const {
    CustomUndoManager* manager = d->undoManager();
    if (!manager)
        return std::nullopt;
    return menuItemTitle(manager->canUndo(), "UndoMenuItem", "UndoMenuItemNamed", manager->undoActionName());
}

std::optional<QString> DataModel::redoMenuItemTitle() const {
    CustomUndoManager* manager = d->undoManager();
    if (!manager)
        return std::nullopt;
    return menuItemTitle(manager->canRedo(), "RedoMenuItem", "RedoMenuItemNamed", manager->redoActionName());
}

void DataModel::undo() {
    CustomUndoManager* manager = d->undoManager();
    if (!manager || !manager->canUndo())
        return;
    d->step(*manager, true);
    d->coordinator->save(kUndoSaveDelay);
    performAction(Event::projectsTasksChanged);
}

void DataModel::redo() {
    CustomUndoManager* manager = d->undoManager();
    if (!manager || !manager->canRedo())
        return;
    d->step(*manager, false);
    d->coordinator->save(kUndoSaveDelay);
    performAction(Event::projectsTasksChanged);
}
