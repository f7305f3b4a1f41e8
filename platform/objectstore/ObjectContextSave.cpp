#include "platform/objectstore/ObjectContextPrivate.h"

#include "platform/objectstore/ObjectStore.h"

namespace {

bool failSave(StoreError* error, StoreError::Code code, const QString& message) {
    if (error) {
        error->code = code;
        error->message = message;
        error->failures.clear();
    }
    return false;
}

SaveNotification::Row rowOf(const ManagedObject* object) {
    SaveNotification::Row row;
    row.id = object->objectID();
    row.entity = &object->entity();
    row.changedKeys = object->changedKeys();
    return row;
}

} // namespace

bool ObjectContext::save(StoreError* error) {
    Q_ASSERT(isOnContextThread());
    if (!d->hasChanges)
        return true;
    for (const auto& [token, observer] : std::vector(d->willSave))
        observer(this);

    const QList<ManagedObject*> inserted = Private::sortedByIdentity(d->inserted);
    const QList<ManagedObject*> updated = Private::sortedByIdentity(d->updated);
    const QList<ManagedObject*> deleted = Private::sortedByIdentity(d->deleted);

    QList<ValidationFailure> failures;
    for (const QList<ManagedObject*>* list : {&inserted, &updated}) {
        for (ManagedObject* object : *list)
            failures.append(object->validateForSave());
    }
    if (!failures.isEmpty()) {
        if (error) {
            error->code = failures.size() == 1 ? StoreError::Code::validationFailed
                                               : StoreError::Code::multipleValidationErrors;
            error->message = failures.first().message;
            error->failures = failures;
        }
        return false;
    }
    if (!d->connection.isOpen())
        return failSave(error, StoreError::Code::incompleteSave, d->connectionError);

    auto notification = std::make_shared<SaveNotification>();
    notification->context = this;
    StoreStatements& statements = d->statements;
    auto write = [&]() -> bool {
        if (!statements.begin())
            return false;
        for (ManagedObject* object : inserted) {
            if (!statements.insertRow(*object->m_entity, object->m_pk, object->m_values))
                return false;
            SaveNotification::Row row = rowOf(object);
            const auto& properties = object->m_entity->properties();
            for (size_t i = 0; i < properties.size(); ++i) {
                if (!properties[i].isToMany())
                    row.values.emplace_back(int(i), object->m_values[i]);
            }
            notification->inserted.push_back(std::move(row));
            notification->insertedObjects.append(object);
        }
        for (ManagedObject* object : updated) {
            SaveNotification::Row row = rowOf(object);
            const auto& properties = object->m_entity->properties();
            row.cacheOnly = true;
            for (size_t i = 0; i < properties.size(); ++i) {
                if (!object->isKeyChanged(int(i)))
                    continue;
                if (!properties[i].isCache)
                    row.cacheOnly = false;
                if (!properties[i].isToMany())
                    row.values.emplace_back(int(i), object->m_values[i]);
            }
            if (!row.values.empty() && !statements.updateRow(*object->m_entity, object->m_pk, row.values))
                return false;
            const bool cacheOnly = row.cacheOnly;
            notification->updated.push_back(std::move(row));
            if (!cacheOnly)
                notification->updatedObjects.append(object);
        }
        for (ManagedObject* object : deleted) {
            if (!statements.deleteRow(object->m_entity->table(), object->m_pk))
                return false;
            notification->deleted.push_back(rowOf(object));
            notification->deletedObjects.append(object);
        }
        return statements.commit();
    };
    if (!write()) {
        const QString message = statements.lastError();
        statements.rollback();
        return failSave(error, StoreError::Code::incompleteSave, message);
    }

    for (ManagedObject* object : inserted) {
        object->m_state = Private::State::committed;
        d->clearChanges(object);
    }
    for (ManagedObject* object : updated)
        d->clearChanges(object);
    for (ManagedObject* object : deleted) {
        object->m_state = Private::State::gone;
        d->registered.remove(object->objectID().key());
    }
    d->inserted.clear();
    d->updated.clear();
    d->deleted.clear();
    d->hasChanges = false;

    // The merges are queued first, so that whatever an observer queues for another
    // context's thread finds the save merged there.
    d->store->didSave(this, notification);
    for (const auto& [token, observer] : std::vector(d->didSave))
        observer(*notification);
    return true;
}

void ObjectContext::mergeChanges(const SaveNotification& notification) {
    Q_ASSERT(isOnContextThread());
    if (notification.context == this)
        return;
    d->merging = true;
    for (const SaveNotification::Row& row : notification.deleted)
        d->mergeRow(row, Private::Change::deleted);
    d->updateHasChanges();
    for (const SaveNotification::Row& row : notification.updated)
        d->mergeRow(row, Private::Change::updated);
    for (const SaveNotification::Row& row : notification.inserted)
        d->mergeRow(row, Private::Change::inserted);
    d->merging = false;
}

ManagedObject* ObjectContext::Private::loadedOwner(const PropertyDescription& property,
                                                   const QVariant& value) const {
    if (!property.isToOne() || property.inverse < 0 || !value.isValid())
        return nullptr;
    ManagedObject* owner = registeredObject(ObjectID{property.target->table(), value.toLongLong()});
    return owner && owner->m_toMany.contains(property.inverse) ? owner : nullptr;
}

// Brings one row of another context's save into this context: a deleted object leaves the
// loaded sets and the context; a registered updated object takes the values it has not
// changed itself (merge by property); any other row joins the loaded sets its to-one keys
// point at, read from the store or made from the row when it is not registered here.
void ObjectContext::Private::mergeRow(const SaveNotification::Row& row, Change change) {
    ManagedObject* object = registeredObject(row.id);
    const auto& properties = row.entity->properties();

    if (change == Change::deleted) {
        if (!object)
            return;
        for (size_t i = 0; i < properties.size(); ++i) {
            if (ManagedObject* owner = loadedOwner(properties[i], object->m_values[i]))
                removeMember(owner, properties[i].inverse, object, false);
        }
        registered.remove(row.id.key());
        inserted.remove(object);
        updated.remove(object);
        deleted.remove(object);
        object->m_state = State::gone;
        return;
    }

    if (change == Change::inserted || !object) {
        for (const auto& [property, value] : row.values) {
            const PropertyDescription& description = properties[size_t(property)];
            ManagedObject* owner = loadedOwner(description, value);
            if (!owner)
                continue;
            if (!object)
                object = change == Change::inserted ? materialize(row) : q->existingObject(row.id);
            if (object)
                addMember(owner, description.inverse, object, false);
        }
        return;
    }

    for (const auto& [property, value] : row.values) {
        if (object->isKeyChanged(property))
            continue;
        const QVariant oldValue = object->m_values[size_t(property)];
        if (sameValue(oldValue, value))
            continue;
        const PropertyDescription& description = properties[size_t(property)];
        object->m_values[size_t(property)] = value;
        if (!description.isToOne()) {
            notify(object, property, oldValue, value);
            continue;
        }
        if (ManagedObject* owner = loadedOwner(description, oldValue))
            removeMember(owner, description.inverse, object, false);
        if (ManagedObject* owner = loadedOwner(description, value))
            addMember(owner, description.inverse, object, false);
        const int table = description.target->table();
        ManagedObject* oldTarget =
            oldValue.isValid() ? registeredObject(ObjectID{table, oldValue.toLongLong()}) : nullptr;
        ManagedObject* newTarget =
            value.isValid() ? registeredObject(ObjectID{table, value.toLongLong()}) : nullptr;
        notify(object, property, objectValue(oldTarget), objectValue(newTarget));
    }
}

ManagedObject* ObjectContext::Private::materialize(const SaveNotification::Row& row) {
    ManagedObject* object = row.entity->makeObject();
    initObject(object, row.entity, row.id.pk, State::committed);
    for (const auto& [property, value] : row.values)
        object->m_values[size_t(property)] = value;
    adopt(object);
    object->awakeFromFetch();
    return object;
}
