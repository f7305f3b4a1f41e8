#include "platform/objectstore/ObjectContextPrivate.h"

#include "platform/objectstore/ObjectStore.h"

#include <span>

namespace {

bool failSave(StoreError* error, StoreError::Code code, const QString& message) {
    if (error) {
        error->code = code;
        error->message = message;
        error->failures.clear();
    }
    return false;
}

bool failValidation(StoreError* error, const QList<ValidationFailure>& failures) {
    if (error) {
        error->code = failures.size() == 1 ? StoreError::Code::validationFailed
                                           : StoreError::Code::multipleValidationErrors;
        error->message = failures.first().message;
        error->failures = failures;
    }
    return false;
}

SaveNotification::Row rowOf(const ManagedObject* object) {
    SaveNotification::Row row;
    row.id = object->objectID();
    row.entity = &object->entity();
    return row;
}

// Every stored property of the entity from `values`, by property index.
std::vector<std::pair<int, QVariant>> storedValues(const EntityDescription& entity,
                                                   std::span<const QVariant> values) {
    std::vector<std::pair<int, QVariant>> stored;
    const auto& properties = entity.properties();
    stored.reserve(properties.size());
    for (size_t i = 0; i < properties.size(); ++i) {
        if (!properties[i].isToMany())
            stored.emplace_back(int(i), values[i]);
    }
    return stored;
}

} // namespace

QVariant SaveNotification::Row::value(const QString& key) const {
    const int property = entity ? entity->indexOf(key) : -1;
    for (const auto& [index, stored] : values) {
        if (index == property)
            return stored;
    }
    return {};
}

bool ObjectContext::save(StoreError* error) {
    Q_ASSERT(isOnContextThread());
    if (!d->hasChanges)
        return true;
    for (const auto& [token, observer] : std::vector(d->willSave))
        observer(this);

    const QList<ManagedObject*> inserted = d->inserted.sorted();
    const QList<ManagedObject*> updated = d->updated.sorted();
    const QList<ManagedObject*> deleted = d->deleted.sorted();

    QList<ValidationFailure> failures;
    for (const QList<ManagedObject*>* list : {&inserted, &updated}) {
        for (ManagedObject* object : *list)
            failures.append(object->validateForSave());
    }
    if (!failures.isEmpty())
        return failValidation(error, failures);
    if (!d->connection.isOpen())
        return failSave(error, StoreError::Code::incompleteSave, d->connectionError);

    auto notification = std::make_shared<SaveNotification>();
    notification->context = this;
    StoreStatements& statements = d->statements;
    std::vector<Private::KeyChange> keyChanges;
    auto write = [&]() -> bool {
        qint64 hiddenRows = 0;
        for (qint64 rows : std::as_const(d->hiddenRows))
            hiddenRows += rows;
        if (!statements.begin(inserted.size() + updated.size() + deleted.size() + hiddenRows))
            return false;
        notification->sequence = d->store->nextSaveSequence();
        if (!d->claimKeys(inserted, keyChanges))
            return false;
        QList<ManagedObject*> referring = inserted;
        referring.append(updated);
        if (!d->checkReferences(referring, failures) || !failures.isEmpty())
            return false;
        QHash<int, qsizetype> writtenRows;
        for (const QList<ManagedObject*>* list : {&inserted, &updated, &deleted}) {
            for (const ManagedObject* object : *list)
                ++writtenRows[object->m_entity->table()];
        }
        for (auto rows = d->hiddenRows.cbegin(); rows != d->hiddenRows.cend(); ++rows)
            writtenRows[rows.key()] += rows.value();
        for (auto rows = writtenRows.cbegin(); rows != writtenRows.cend(); ++rows) {
            if (!statements.willWriteRows(rows.key(), rows.value()))
                return false;
        }
        // Before the inserts: a row of another process may hold the key of an inserted object.
        if (!d->hiddenRows.isEmpty() && !d->deleteHiddenRows(deleted, *notification))
            return false;
        for (ManagedObject* object : inserted) {
            if (!statements.insertRow(*object->m_entity, object->m_pk, object->m_values))
                return false;
            SaveNotification::Row row = rowOf(object);
            row.values = storedValues(*object->m_entity, object->m_values);
            notification->inserted.push_back(std::move(row));
            notification->insertedObjects.append(object);
        }
        // Neighbours mostly changed the same keys of one entity: they share one list of names.
        const ManagedObject* namedKeysOf = nullptr;
        QStringList namedKeys;
        for (ManagedObject* object : updated) {
            SaveNotification::Row row = rowOf(object);
            if (!namedKeysOf || namedKeysOf->m_entity != object->m_entity ||
                namedKeysOf->changedBits() != object->changedBits()) {
                namedKeys = object->changedKeys();
                namedKeysOf = object;
            }
            row.changedKeys = namedKeys;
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
            SaveNotification::Row row = rowOf(object);
            row.values = storedValues(*object->m_entity, object->m_values);
            notification->deleted.push_back(std::move(row));
            notification->deletedObjects.append(object);
        }
        return statements.commit();
    };
    if (!write()) {
        const QString message = statements.lastError();
        statements.rollback();
        d->applyKeyChanges(keyChanges, true);
        return failures.isEmpty() ? failSave(error, StoreError::Code::incompleteSave, message)
                                  : failValidation(error, failures);
    }

    for (ManagedObject* object : inserted) {
        object->m_state = Private::State::committed;
        object->m_stamp = notification->sequence;
        d->clearChanges(object);
    }
    for (ManagedObject* object : updated) {
        object->m_stamp = notification->sequence;
        d->clearChanges(object);
    }
    for (ManagedObject* object : deleted) {
        object->m_state = Private::State::gone;
        d->registered.remove(object->objectID().key());
    }
    d->inserted.clear();
    d->updated.clear();
    d->deleted.clear();
    for (auto rows = d->hiddenRows.cbegin(); rows != d->hiddenRows.cend(); ++rows)
        statements.forgetHiddenRows(rows.key());
    d->hiddenRows.clear();
    d->hasChanges = false;

    // A large import changes what the planner should choose.
    constexpr qsizetype kLargeInsert = 1000;
    if (inserted.size() >= kLargeInsert) {
        QHash<int, qsizetype> insertedRows;
        for (const ManagedObject* object : inserted)
            ++insertedRows[object->m_entity->table()];
        for (auto rows = insertedRows.cbegin(); rows != insertedRows.cend(); ++rows) {
            if (rows.value() >= kLargeInsert)
                statements.refreshStatistics(rows.key(), true);
        }
    }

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
    QHash<quint64, ManagedObject*> deletedObjects;
    for (const SaveNotification::Row& row : notification.deleted) {
        if (ManagedObject* object = d->registeredObject(row.id))
            deletedObjects.insert(row.id.key(), object);
        d->mergeRow(row, Private::Change::deleted, notification.sequence);
    }
    if (!deletedObjects.isEmpty())
        d->applyDeleteRules(deletedObjects);
    d->updateHasChanges();
    for (const SaveNotification::Row& row : notification.updated)
        d->mergeRow(row, Private::Change::updated, notification.sequence);
    for (const SaveNotification::Row& row : notification.inserted)
        d->mergeRow(row, Private::Change::inserted, notification.sequence);
    d->merging = false;
}

bool ObjectContext::Private::deleteHiddenRows(const QList<ManagedObject*>& deletedObjects,
                                              SaveNotification& notification) {
    // The rows of objects deleted one by one are named by their objects.
    QSet<quint64> named;
    for (const ManagedObject* object : deletedObjects)
        named.insert(object->objectID().key());
    PropertyValues values;
    for (auto rows = hiddenRows.cbegin(); rows != hiddenRows.cend(); ++rows) {
        const int table = rows.key();
        auto row = statements.deleteHiddenRows(table);
        if (!row)
            return false;
        while (row->next()) {
            const ObjectID id{table, StoreStatements::rowKey(*row)};
            const EntityDescription* entity = statements.rowEntity(*row);
            // A row of a kind the model does not know was never an object of any context.
            if (!entity || named.contains(id.key()))
                continue;
            statements.readValues(*row, *entity, values);
            SaveNotification::Row deleted;
            deleted.id = id;
            deleted.entity = entity;
            deleted.values = storedValues(*entity, values);
            notification.deleted.push_back(std::move(deleted));
        }
        if (row->failed()) {
            connection.noteError();
            return false;
        }
    }
    return true;
}

bool ObjectContext::Private::claimKeys(const QList<ManagedObject*>& objects,
                                       std::vector<KeyChange>& changes) {
    // The objects come by table, so each table's largest stored key is read once.
    int table = -1;
    qint64 largest = 0;
    for (ManagedObject* object : objects) {
        if (object->m_entity->table() != table) {
            table = object->m_entity->table();
            const std::optional<qint64> stored = statements.maxKey(table);
            if (!stored)
                return false;
            largest = *stored;
            store->reserveKeysAbove(table, largest);
        }
        if (object->m_pk > largest)
            continue;
        const std::optional<bool> taken = statements.hasRow(table, object->m_pk);
        if (!taken)
            return false;
        if (*taken)
            changes.push_back({object, object->m_pk, store->nextPrimaryKey(table)});
    }
    applyKeyChanges(changes, false);
    return true;
}

void ObjectContext::Private::applyKeyChanges(const std::vector<KeyChange>& changes, bool undo) {
    if (changes.empty())
        return;
    QHash<quint64, qint64> moved;
    for (const KeyChange& change : changes) {
        const int table = change.object->m_entity->table();
        const qint64 from = undo ? change.to : change.from;
        const qint64 to = undo ? change.from : change.to;
        registered.remove(ObjectID{table, from}.key());
        // The unsaved objects are kept by key.
        inserted.remove(change.object);
        change.object->m_pk = to;
        inserted.insert(change.object);
        registered.insert(ObjectID{table, to}.key(), change.object);
        moved.insert(ObjectID{table, from}.key(), to);
    }
    // Only unsaved objects can hold the key of an object not saved yet.
    for (const PendingObjects* set : {&inserted, &updated}) {
        for (ManagedObject* object : set->sorted()) {
            const auto& properties = object->m_entity->properties();
            for (size_t i = 0; i < properties.size(); ++i) {
                QVariant& value = object->m_values[i];
                if (!properties[i].isToOne() || !value.isValid())
                    continue;
                const auto found =
                    moved.constFind(ObjectID{properties[i].target->table(), value.toLongLong()}.key());
                if (found != moved.constEnd())
                    value = QVariant(*found);
            }
        }
    }
}

bool ObjectContext::Private::checkReferences(const QList<ManagedObject*>& objects,
                                             QList<ValidationFailure>& failures) {
    // Most objects of a large save name the same few targets.
    QHash<quint64, bool> known;
    for (ManagedObject* object : objects) {
        const auto& properties = object->m_entity->properties();
        for (size_t i = 0; i < properties.size(); ++i) {
            const PropertyDescription& property = properties[i];
            const QVariant& value = object->m_values[i];
            if (!property.isToOne() || !value.isValid() ||
                (object->m_state != State::inserted && !object->isKeyChanged(int(i))))
                continue;
            const ObjectID target{property.target->table(), value.toLongLong()};
            auto found = known.find(target.key());
            if (found == known.end()) {
                const ManagedObject* local = registeredObject(target);
                bool exists = local && local->m_state == State::inserted;
                if (!local || local->m_state == State::committed) {
                    const std::optional<bool> stored = statements.hasRow(target.table, target.pk);
                    if (!stored)
                        return false;
                    exists = *stored;
                }
                found = known.insert(target.key(), exists);
            }
            if (!*found)
                failures.append({object, property.name, QVariant(),
                                 property.name + QStringLiteral(" refers to a ") + property.target->name() +
                                     QStringLiteral(" that was deleted")});
        }
    }
    return true;
}

ManagedObject* ObjectContext::Private::loadedOwner(const PropertyDescription& property,
                                                   const QVariant& value) const {
    if (!property.isToOne() || property.inverse < 0 || !value.isValid())
        return nullptr;
    ManagedObject* owner = registeredObject(ObjectID{property.target->table(), value.toLongLong()});
    return owner && owner->loadedSet(property.inverse) ? owner : nullptr;
}

// Brings one row of another context's save into this context: a deleted object leaves the
// loaded sets and the context; a registered updated object takes the values it has not
// changed itself (merge by property); any other row joins the loaded sets its to-one keys
// point at, read from the store or made from the row when it is not registered here.
void ObjectContext::Private::mergeRow(const SaveNotification::Row& row, Change change, quint64 sequence) {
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
                object = change == Change::inserted ? materialize(row, sequence) : q->existingObject(row.id);
            if (object)
                addMember(owner, description.inverse, object, false);
        }
        return;
    }

    // Saves are merged in the order they were announced, not always the one in which they
    // reached the file: this context may hold a later state of the row already (its own
    // later save, or a read after this save). The store's values then replace the save's.
    std::vector<std::pair<int, QVariant>> storedValues;
    const std::vector<std::pair<int, QVariant>>* values = &row.values;
    if (sequence <= object->m_stamp) {
        if (!readStoredValues(row, storedValues))
            return;
        values = &storedValues;
    } else {
        object->m_stamp = sequence;
    }
    for (const auto& [property, value] : *values) {
        if (object->isKeyChanged(property))
            continue;
        const QVariant oldValue = object->m_values[size_t(property)];
        if (sameValue(oldValue, value))
            continue;
        const PropertyDescription& description = properties[size_t(property)];
        object->m_values[size_t(property)] = value;
        if (!description.isToOne()) {
            if (description.type == AttributeType::string)
                textChanged(object, property, oldValue);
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

bool ObjectContext::Private::readStoredValues(const SaveNotification::Row& row,
                                              std::vector<std::pair<int, QVariant>>& values) {
    auto stored = statements.selectByKey(row.id.table, row.id.pk);
    if (!stored || !stored->next())
        return false;
    PropertyValues all;
    statements.readValues(*stored, *row.entity, all);
    for (const auto& [property, value] : row.values)
        values.emplace_back(property, all[size_t(property)]);
    return true;
}

void ObjectContext::Private::applyDeleteRules(const QHash<quint64, ManagedObject*>& deletedObjects) {
    QList<ManagedObject*> cascaded;
    for (const PendingObjects* set : {&inserted, &updated}) {
        for (ManagedObject* object : set->sorted()) {
            const auto& properties = object->m_entity->properties();
            for (size_t i = 0; i < properties.size(); ++i) {
                const PropertyDescription& property = properties[i];
                const QVariant value = object->m_values[i];
                if (!property.isToOne() || !value.isValid())
                    continue;
                ManagedObject* target = deletedObjects.value(
                    ObjectID{property.target->table(), value.toLongLong()}.key(), nullptr);
                if (!target)
                    continue;
                // The key names a row that is gone: it is cleared before any delete of the
                // object looks for its target in the store.
                object->m_values[i] = QVariant();
                if (property.goesWithTarget()) {
                    if (!cascaded.contains(object))
                        cascaded.append(object);
                } else {
                    markChanged(object, int(i));
                }
                notify(object, int(i), objectValue(target), QVariant());
            }
        }
    }
    for (ManagedObject* object : std::as_const(cascaded))
        q->deleteObject(object);
}

ManagedObject* ObjectContext::Private::materialize(const SaveNotification::Row& row, quint64 sequence) {
    ManagedObject* object = row.entity->makeObject();
    initObject(object, row.entity, row.id.pk, State::committed);
    object->m_stamp = sequence;
    for (const auto& [property, value] : row.values)
        object->m_values[size_t(property)] = value;
    adopt(object);
    object->awakeFromFetch();
    return object;
}
