#include "platform/objectstore/ObjectContextPrivate.h"

#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/objectstore/UndoManager.h"
#include "platform/objectstore/ValueCoding.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QVarLengthArray>

#include <algorithm>

ObjectContext::Private::Private(ObjectContext* context, std::shared_ptr<ObjectStore> objectStore,
                                const QString& contextName)
    : q(context), store(std::move(objectStore)), model(&store->model()), name(contextName),
      statements(connection, *model), translator(*model) {}

const TableDescription& ObjectContext::Private::table(int index) const {
    return model->tables()[size_t(index)];
}

void ObjectContext::Private::initObject(ManagedObject* object, const EntityDescription* entity, qint64 pk,
                                        State state) {
    object->m_entity = entity;
    object->m_context = q;
    object->m_pk = pk;
    object->m_state = state;
    object->m_stamp = 0;
    // Values read from a row already stay; the others start NULL.
    object->m_values.resize(entity->properties().size());
    clearChanges(object);
}

void ObjectContext::Private::adopt(ManagedObject* object) {
    registered.insert(object->objectID().key(), object);
    owned.push_back(object);
}

void ObjectContext::Private::adoptInserted(ManagedObject* object, const EntityDescription* entity) {
    initObject(object, entity, store->nextPrimaryKey(entity->table()), State::inserted);
    adopt(object);
    inserted.insert(object);
    hasChanges = true;
    registerUndo([context = q, object] { context->deleteObject(object); });
}

bool ObjectContext::Private::fetchFailed(StoreError* error, const QString& message) {
    if (error) {
        error->code = StoreError::Code::fetchFailed;
        error->message = message;
    }
    return false;
}

ManagedObject* ObjectContext::Private::adoptUnlessRegistered(ManagedObject* object) {
    ManagedObject*& slot = registered[object->objectID().key()];
    if (slot)
        return slot;
    slot = object;
    owned.push_back(object);
    return nullptr;
}

void ObjectContext::Private::markChanged(ManagedObject* object, int property) {
    ManagedObject::Extras& extras = object->extras();
    if (extras.changed.isEmpty())
        extras.changed.resize(object->m_values.size());
    if (!extras.changed.testBit(property)) {
        extras.changed.setBit(property);
        ++extras.changedCount;
    }
    if (object->m_state == State::committed)
        updated.insert(object);
    hasChanges = true;
}

void ObjectContext::Private::clearChanges(ManagedObject* object) {
    auto& extras = object->m_extras;
    if (!extras)
        return;
    if (extras->toMany.empty() && extras->observers.empty()) {
        extras.reset();
        return;
    }
    extras->changed.clear();
    extras->changedCount = 0;
}

void ObjectContext::Private::notify(ManagedObject* object, int property, const QVariant& oldValue,
                                    const QVariant& newValue) {
    object->keyWritten(property, oldValue, newValue);
    if (!object->m_extras || object->m_extras->observers.empty())
        return;
    // Copies of the key's observers: an observer may add or remove observers. A key has few,
    // and most are small enough to copy without allocating.
    QVarLengthArray<ManagedObject::Observer, 4> observers;
    for (const auto& entry : object->m_extras->observers) {
        if (entry.property == property)
            observers.append(entry.observer);
    }
    const QString& key = object->m_entity->properties()[size_t(property)].name;
    for (const auto& observer : observers)
        observer(object, key, oldValue, newValue);
}

void ObjectContext::Private::addMember(ManagedObject* target, int property, ManagedObject* member,
                                       bool mark) {
    QList<ManagedObject*>* loaded = target->loadedSet(property);
    if (loaded && !loaded->contains(member))
        loaded->append(member);
    if (mark)
        markChanged(target, property);
    notify(target, property, QVariant::fromValue(ObjectList()), QVariant::fromValue(ObjectList{member}));
}

void ObjectContext::Private::removeMember(ManagedObject* target, int property, ManagedObject* member,
                                          bool mark) {
    if (QList<ManagedObject*>* loaded = target->loadedSet(property))
        loaded->removeOne(member);
    if (mark)
        markChanged(target, property);
    notify(target, property, QVariant::fromValue(ObjectList{member}), QVariant::fromValue(ObjectList()));
}

void ObjectContext::Private::undelete(ManagedObject* object) {
    if (object->m_state == State::deleted) {
        deleted.remove(object);
        object->m_state = State::committed;
        if (object->isUpdated())
            updated.insert(object);
    } else if (object->m_state == State::gone) {
        object->m_state = State::inserted;
        if (object->m_extras)
            object->m_extras->toMany.clear();
        registered.insert(object->objectID().key(), object);
        inserted.insert(object);
    } else {
        return;
    }
    registerUndo([this, object] { q->deleteObject(object); });
    updateHasChanges();
}

void ObjectContext::Private::restoreToOne(ManagedObject* object, int property, ManagedObject* target) {
    if (!target || !target->isDeleted()) {
        q->setToOne(object, property, target);
        return;
    }
    // Deleted since by another context's save or outside any undo step: no save could store
    // the key. As the merge of that deletion treats unsaved objects, an object detached from
    // an owner whose deletion takes it along goes too; any other keeps what it has now.
    if (object->m_entity->properties()[size_t(property)].goesWithTarget() && !q->toOne(object, property))
        q->deleteObject(object);
}

ObjectContext::ObjectContext(std::shared_ptr<ObjectStore> store, ConcurrencyType type, const QString& name)
    : d(std::make_unique<Private>(this, std::move(store), name)) {
    if (type == ConcurrencyType::mainQueue) {
        d->thread =
            QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
    } else {
        d->ownThread = std::make_unique<QThread>();
        d->ownThread->setObjectName(name);
        d->ownThread->start();
        d->thread = d->ownThread.get();
    }
    d->executor = new QObject;
    d->executor->moveToThread(d->thread);
    d->store->openConnection(d->connection, &d->connectionError);
    d->store->addContext(this);
}

ObjectContext::~ObjectContext() {
    // Once out of the store's list no save queues a merge here; the blocks already queued
    // run after this when it is called from one of them, and do nothing.
    d->store->removeContext(this);
    d->alive.reset();
    if (d->ownThread) {
        d->ownThread->quit();
        if (QThread::currentThread() == d->ownThread.get()) {
            // Released from inside one of its own blocks: the thread ends after it, and the
            // application's thread deletes it then. The thread that made this context may
            // be a pool worker, which runs no event loop to delete it later.
            QThread* thread = d->ownThread.release();
            if (QCoreApplication* application = QCoreApplication::instance()) {
                QObject::connect(thread, &QThread::finished, application, [thread] {
                    thread->wait();
                    delete thread;
                });
            } else {
                QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
            }
            d->executor->deleteLater();
        } else {
            d->ownThread->wait();
            delete d->executor;
        }
    } else if (isOnContextThread()) {
        delete d->executor;
    } else {
        d->executor->deleteLater();
    }
    d->undoManager.reset();
    for (ManagedObject* object : d->owned)
        delete object;
}

const QString& ObjectContext::name() const {
    return d->name;
}

void ObjectContext::setName(const QString& name) {
    d->name = name;
}

ObjectStore& ObjectContext::store() const {
    return *d->store;
}

const ObjectModel& ObjectContext::model() const {
    return *d->model;
}

QThread* ObjectContext::thread() const {
    return d->thread;
}

bool ObjectContext::isOnContextThread() const {
    return QThread::currentThread() == d->thread;
}

void ObjectContext::perform(std::function<void()> block) {
    QMetaObject::invokeMethod(
        d->executor,
        [alive = std::weak_ptr<bool>(d->alive), block = std::move(block)] {
            if (!alive.expired())
                block();
        },
        Qt::QueuedConnection);
}

void ObjectContext::performAndWait(const std::function<void()>& block) {
    if (isOnContextThread())
        block();
    else
        QMetaObject::invokeMethod(
            d->executor, [&block] { block(); }, Qt::BlockingQueuedConnection);
}

ManagedObject* ObjectContext::insertObject(const QString& entityName) {
    Q_ASSERT(isOnContextThread());
    const EntityDescription* entity = d->model->entity(entityName);
    if (!entity || entity->isAbstract())
        return nullptr;
    ManagedObject* object = entity->makeObject();
    d->adoptInserted(object, entity);
    object->awakeFromInsert();
    return object;
}

ManagedObject* ObjectContext::insertCopy(const QString& entityName, std::vector<QVariant> values) {
    Q_ASSERT(isOnContextThread());
    const EntityDescription* entity = d->model->entity(entityName);
    if (!entity || entity->isAbstract())
        return nullptr;
    const auto& properties = entity->properties();
    values.resize(properties.size());
    for (size_t i = 0; i < properties.size(); ++i)
        values[i] =
            properties[i].isAttribute() ? ValueCoding::coerce(properties[i].type, values[i]) : QVariant();
    ManagedObject* object = entity->makeObject();
    object->m_values =
        PropertyValues(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    // With its values, so that the lookups of unsaved objects by text find it.
    d->adoptInserted(object, entity);
    object->awakeFromFetch();
    return object;
}

bool ObjectContext::deleteAllObjects(const QStringList& rootEntityNames, StoreError* error) {
    Q_ASSERT(isOnContextThread());
    auto fail = [error](const QString& message) { return Private::fetchFailed(error, message); };
    QList<int> tables;
    for (const QString& name : rootEntityNames) {
        const EntityDescription* entity = d->model->entity(name);
        if (!entity || entity->root() != entity)
            return fail(QStringLiteral("not a root entity: ") + name);
        if (!tables.contains(entity->table()))
            tables.append(entity->table());
    }
    for (const auto& entity : d->model->entities()) {
        if (tables.contains(entity->table()))
            continue;
        for (const PropertyDescription& property : entity->properties()) {
            if (property.target && tables.contains(property.target->table()))
                return fail(entity->name() + QLatin1Char('.') + property.name +
                            QStringLiteral(" leads into the deleted objects"));
        }
    }
    if (!d->connection.isOpen())
        return fail(d->connectionError);
    // The rows first: the delete rules of the registered objects then read no stored members.
    QList<int> hiddenNow;
    for (int table : std::as_const(tables)) {
        const bool hiddenBefore = d->statements.hasHiddenRows(table);
        const std::optional<qint64> rows = d->statements.hideRows(table);
        if (!hiddenBefore && d->statements.hasHiddenRows(table))
            hiddenNow.append(table);
        if (!rows) {
            const QString message = d->connection.lastError();
            for (int hidden : std::as_const(hiddenNow))
                d->statements.forgetHiddenRows(hidden);
            return fail(message);
        }
        d->hiddenRows.insert(table, *rows);
    }
    QList<ManagedObject*> registered;
    for (ManagedObject* object : std::as_const(d->registered)) {
        if (tables.contains(object->m_entity->table()))
            registered.append(object);
    }
    std::sort(registered.begin(), registered.end(), [](const ManagedObject* a, const ManagedObject* b) {
        return a->objectID().key() < b->objectID().key();
    });
    for (ManagedObject* object : std::as_const(registered))
        deleteObject(object);
    if (d->undoManager)
        d->undoManager->removeAllActions();
    d->updateHasChanges();
    return true;
}

void ObjectContext::deleteObject(ManagedObject* object) {
    Q_ASSERT(isOnContextThread());
    if (!object || object->m_context != this || object->isDeleted() || d->deleting.contains(object))
        return;
    d->deleting.insert(object);
    object->prepareForDeletion();
    const auto& properties = object->m_entity->properties();
    for (size_t i = 0; i < properties.size(); ++i) {
        const PropertyDescription& property = properties[i];
        if (property.isToMany()) {
            const QList<ManagedObject*> members = toMany(object, int(i));
            for (ManagedObject* member : members) {
                if (property.deleteRule == DeleteRule::cascade)
                    deleteObject(member);
                else if (toOne(member, property.inverse) == object)
                    setToOne(member, property.inverse, nullptr);
            }
        } else if (property.isToOne()) {
            ManagedObject* target = toOne(object, int(i));
            if (!target)
                continue;
            setToOne(object, int(i), nullptr);
            if (property.deleteRule == DeleteRule::cascade)
                deleteObject(target);
        }
    }
    if (object->m_state == Private::State::inserted) {
        d->inserted.remove(object);
        d->registered.remove(object->objectID().key());
        object->m_state = Private::State::gone;
    } else {
        d->updated.remove(object);
        d->deleted.insert(object);
        object->m_state = Private::State::deleted;
    }
    d->deleting.remove(object);
    d->registerUndo([this, object] { d->undelete(object); });
    d->updateHasChanges();
}

ManagedObject* ObjectContext::toOne(const ManagedObject* object, int property) {
    const QVariant& value = object->m_values[size_t(property)];
    if (!value.isValid())
        return nullptr;
    const PropertyDescription& description = object->m_entity->properties()[size_t(property)];
    return existingObject(ObjectID{description.target->table(), value.toLongLong()});
}

void ObjectContext::setAttribute(ManagedObject* object, int property, const QVariant& value) {
    Q_ASSERT(isOnContextThread());
    const PropertyDescription& description = object->m_entity->properties()[size_t(property)];
    const QVariant newValue = ValueCoding::coerce(description.type, value);
    const QVariant oldValue = object->m_values[size_t(property)];
    if (!Private::sameValue(oldValue, newValue)) {
        object->m_values[size_t(property)] = newValue;
        d->markChanged(object, property);
        if (description.type == AttributeType::string)
            d->textChanged(object, property, oldValue);
        if (!description.isCache)
            d->registerUndo([object, property, oldValue] { object->setValueAt(property, oldValue); });
    }
    d->notify(object, property, oldValue, newValue);
}

void ObjectContext::setToOne(ManagedObject* object, int property, ManagedObject* target) {
    Q_ASSERT(isOnContextThread());
    const PropertyDescription& description = object->m_entity->properties()[size_t(property)];
    Q_ASSERT(description.isToOne());
    if (target && (target->m_context != this || !target->m_entity->isKindOf(*description.target))) {
        Q_ASSERT_X(false, "ObjectContext::setToOne", "target of another context or entity");
        return;
    }
    const QVariant newValue = target ? QVariant(target->m_pk) : QVariant();
    const QVariant oldValue = object->m_values[size_t(property)];
    ManagedObject* oldTarget = toOne(object, property);
    if (Private::sameValue(oldValue, newValue)) {
        d->notify(object, property, Private::objectValue(oldTarget), Private::objectValue(target));
        return;
    }
    object->m_values[size_t(property)] = newValue;
    d->markChanged(object, property);
    if (description.inverse >= 0) {
        if (oldTarget)
            d->removeMember(oldTarget, description.inverse, object, true);
        if (target)
            d->addMember(target, description.inverse, object, true);
    }
    d->registerUndo([this, object, property, oldTarget] { d->restoreToOne(object, property, oldTarget); });
    d->notify(object, property, Private::objectValue(oldTarget), Private::objectValue(target));
}

ManagedObject* ObjectContext::registeredObject(const ObjectID& id) const {
    Q_ASSERT(isOnContextThread());
    return d->registeredObject(id);
}

qsizetype ObjectContext::registeredCount() const {
    Q_ASSERT(isOnContextThread());
    return d->registered.size();
}

bool ObjectContext::hasChanges() const {
    return d->hasChanges;
}

QList<ManagedObject*> ObjectContext::insertedObjects() const {
    Q_ASSERT(isOnContextThread());
    return d->inserted.sorted();
}

QList<ManagedObject*> ObjectContext::updatedObjects() const {
    Q_ASSERT(isOnContextThread());
    return d->updated.sorted();
}

QList<ManagedObject*> ObjectContext::deletedObjects() const {
    Q_ASSERT(isOnContextThread());
    return d->deleted.sorted();
}

UndoManager* ObjectContext::undoManager() const {
    return d->undoManager.get();
}

void ObjectContext::setUndoManager(std::unique_ptr<UndoManager> manager) {
    d->undoManager = std::move(manager);
}

bool ObjectContext::automaticallyMergesChanges() const {
    return d->mergesAutomatically;
}

void ObjectContext::setAutomaticallyMergesChanges(bool merges) {
    d->mergesAutomatically = merges;
}

int ObjectContext::addWillSaveObserver(std::function<void(ObjectContext* context)> observer) {
    const int token = d->nextToken++;
    d->willSave.emplace_back(token, std::move(observer));
    return token;
}

int ObjectContext::addDidSaveObserver(std::function<void(const SaveNotification& notification)> observer) {
    const int token = d->nextToken++;
    d->didSave.emplace_back(token, std::move(observer));
    return token;
}

void ObjectContext::removeSaveObserver(int token) {
    auto matches = [token](const auto& entry) { return entry.first == token; };
    d->willSave.erase(std::remove_if(d->willSave.begin(), d->willSave.end(), matches), d->willSave.end());
    d->didSave.erase(std::remove_if(d->didSave.begin(), d->didSave.end(), matches), d->didSave.end());
}
