#include "platform/objectstore/ObjectContextPrivate.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"

#include <QtCore/QMap>

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace {

// Tells the store's planner of the list of keys the request's predicate is, if it is one.
void noteKeyList(RowQuery& query, const FetchRequest& request, const EntityDescription& entity) {
    if (const std::optional<KeyList> keys = PredicateTranslator::keyList(*request.predicate, entity)) {
        query.keyColumn = keys->column;
        query.listedKeys = keys->count;
    }
}

// A key's value of an object as its stored row holds it: a to-one relationship as its
// target's primary key; invalid for a to-many or a key the entity lacks.
// The entity's attribute or to-one of each key; null where it has none.
std::vector<const PropertyDescription*> storedProperties(const EntityDescription& entity,
                                                         const QStringList& keys) {
    std::vector<const PropertyDescription*> properties;
    properties.reserve(size_t(keys.size()));
    for (const QString& key : keys) {
        const PropertyDescription* property = entity.property(key);
        properties.push_back(property && !property->isToMany() ? property : nullptr);
    }
    return properties;
}

QVariant storedValueOf(const ManagedObject& object, const QString& key) {
    const PropertyDescription* property = object.entity().property(key);
    if (!property || property->isToMany())
        return {};
    if (property->isToOne()) {
        const ManagedObject* target = object.toOne(key);
        return target ? QVariant(target->objectID().pk) : QVariant();
    }
    return object.value(key);
}

struct TextEquality {
    int property;
    QString value;
};

// A text attribute equal to a text, plainly compared, that every match of the predicate has.
std::optional<TextEquality> requiredText(const Predicate& predicate, const EntityDescription& entity) {
    if (predicate.kind() == Predicate::Kind::allOf) {
        for (const Predicate& part : predicate.subpredicates()) {
            if (auto found = requiredText(part, entity))
                return found;
        }
        return std::nullopt;
    }
    if (predicate.kind() != Predicate::Kind::comparison || predicate.op() != Predicate::Operator::equal ||
        predicate.options() != 0 || predicate.left().kind() != Expression::Kind::keyPath ||
        predicate.right().kind() != Expression::Kind::constant ||
        predicate.right().value().typeId() != QMetaType::QString)
        return std::nullopt;
    const int property = entity.indexOf(predicate.left().path());
    if (property < 0 || !entity.properties()[size_t(property)].isAttribute() ||
        entity.properties()[size_t(property)].type != AttributeType::string)
        return std::nullopt;
    return TextEquality{property, predicate.right().value().toString()};
}

} // namespace

QList<ManagedObject*> ObjectContext::Private::unsavedCandidates(const EntityDescription& entity,
                                                                const std::optional<Predicate>& predicate) {
    const int table = entity.table();
    const std::optional<TextEquality> text = predicate ? requiredText(*predicate, entity) : std::nullopt;
    QList<ManagedObject*> candidates;
    for (PendingObjects* set : {&inserted, &updated}) {
        if (text) {
            candidates.append(set->withText(table, text->property, text->value));
            continue;
        }
        for (const auto& [pk, object] : set->objects(table))
            candidates.append(object);
    }
    return candidates;
}

void ObjectContext::Private::prefetch(const QList<ManagedObject*>& objects, const QStringList& keyPaths) {
    // Paths that begin with the same step share its walk.
    QMap<QString, QStringList> rests;
    for (const QString& keyPath : keyPaths) {
        QStringList& rest = rests[keyPath.section(QLatin1Char('.'), 0, 0)];
        if (keyPath.contains(QLatin1Char('.')))
            rest.append(keyPath.section(QLatin1Char('.'), 1));
    }
    for (auto step = rests.cbegin(); step != rests.cend(); ++step) {
        const QList<ManagedObject*> targets = prefetchStep(objects, step.key());
        if (!step.value().isEmpty())
            prefetch(targets, step.value());
    }
}

QList<ManagedObject*> ObjectContext::Private::prefetchStep(const QList<ManagedObject*>& objects,
                                                           const QString& key) {
    // Targets already registered are only passed on, so that a context that holds them
    // pays a lookup each.
    QList<ManagedObject*> targets;
    QHash<int, QList<qint64>> missing;
    QSet<quint64> missingKeys;
    const EntityDescription* entity = nullptr;
    const PropertyDescription* property = nullptr;
    int index = -1;
    for (const ManagedObject* object : objects) {
        if (object->m_entity != entity) {
            entity = object->m_entity;
            index = entity->indexOf(key);
            property = index < 0 ? nullptr : &entity->properties()[size_t(index)];
        }
        if (!property || !property->isToOne())
            continue;
        const QVariant& value = object->m_values[size_t(index)];
        if (!value.isValid())
            continue;
        const ObjectID id{property->target->table(), value.toLongLong()};
        if (ManagedObject* target = registeredObject(id)) {
            targets.append(target);
        } else if (!missingKeys.contains(id.key())) {
            missingKeys.insert(id.key());
            missing[id.table].append(id.pk);
        }
    }
    std::vector<ManagedObject*> fresh;
    for (auto table = missing.cbegin(); table != missing.cend(); ++table) {
        auto row = statements.selectByKeys(table.key(), table.value());
        while (row && row->next()) {
            if (ManagedObject* made = readFromRow(*row)) {
                fresh.push_back(made);
                targets.append(made);
            }
        }
    }
    adoptRead(fresh);
    return targets;
}

ManagedObject* ObjectContext::Private::readFromRow(const SqliteStatement& row) {
    const EntityDescription* entity = statements.rowEntity(row);
    if (!entity)
        return nullptr;
    ManagedObject* object = entity->makeObject();
    statements.readValues(row, *entity, object->m_values);
    object->m_entity = entity;
    object->m_pk = StoreStatements::rowKey(row);
    return object;
}

void ObjectContext::Private::settleRead(ManagedObject* object) {
    initObject(object, object->m_entity, object->m_pk, State::committed);
    // Read after the row's snapshot began, so no save numbered above it is in the row.
    object->m_stamp = store->saveSequence();
}

void ObjectContext::Private::adoptRead(const std::vector<ManagedObject*>& objects) {
    for (ManagedObject* object : objects) {
        settleRead(object);
        adopt(object);
    }
    // Each wakes with all the others already registered.
    for (ManagedObject* object : objects)
        object->awakeFromFetch();
}

ManagedObject* ObjectContext::Private::makeFromRow(const SqliteStatement& row) {
    ManagedObject* object = readFromRow(row);
    if (object)
        settleRead(object);
    return object;
}

ManagedObject* ObjectContext::existingObject(const ObjectID& id) {
    Q_ASSERT(isOnContextThread());
    if (ManagedObject* object = d->registeredObject(id))
        return object;
    if (id.table < 0 || size_t(id.table) >= d->model->tables().size() || !d->connection.isOpen())
        return nullptr;
    ManagedObject* object = nullptr;
    {
        auto row = d->statements.selectByKey(id.table, id.pk);
        if (!row || !row->next())
            return nullptr;
        object = d->makeFromRow(*row);
    }
    if (!object)
        return nullptr;
    d->adopt(object);
    object->awakeFromFetch();
    return object;
}

QList<ManagedObject*> ObjectContext::Private::readMembers(SqliteConnection::Use row,
                                                          const EntityDescription& target) {
    QList<ManagedObject*> candidates;
    std::vector<ManagedObject*> fresh;
    while (row && row->next()) {
        if (ManagedObject* existing =
                registeredObject(ObjectID{target.table(), StoreStatements::rowKey(*row)})) {
            candidates.append(existing);
        } else if (ManagedObject* made = readFromRow(*row)) {
            fresh.push_back(made);
            candidates.append(made);
        }
    }
    adoptRead(fresh);
    return candidates;
}

QList<ManagedObject*> ObjectContext::Private::settleMembers(ManagedObject* object, int property,
                                                            const QList<ManagedObject*>& candidates) {
    const PropertyDescription& description = object->m_entity->properties()[size_t(property)];
    const EntityDescription* target = description.target;
    const int inverse = description.inverse;
    QList<ManagedObject*> members;
    QSet<ManagedObject*> seen;
    auto pointsHere = [&](const ManagedObject* member) {
        const QVariant& value = member->m_values[size_t(inverse)];
        return value.isValid() && value.toLongLong() == object->m_pk;
    };
    for (ManagedObject* candidate : candidates) {
        if (!candidate->isDeleted() && pointsHere(candidate)) {
            members.append(candidate);
            seen.insert(candidate);
        }
    }
    for (const PendingObjects* set : {&inserted, &updated}) {
        for (const auto& [pk, other] : set->objects(target->table())) {
            if (other->m_entity->isKindOf(*target) && !seen.contains(other) && pointsHere(other)) {
                members.append(other);
                seen.insert(other);
            }
        }
    }
    object->setLoadedSet(property, members);
    return members;
}

QList<ManagedObject*> ObjectContext::toMany(ManagedObject* object, int property) {
    Q_ASSERT(isOnContextThread());
    if (const QList<ManagedObject*>* loaded = object->loadedSet(property))
        return *loaded;

    const PropertyDescription& description = object->m_entity->properties()[size_t(property)];
    QList<ManagedObject*> candidates;
    if (object->m_state != Private::State::inserted && d->connection.isOpen())
        candidates = d->readMembers(
            d->statements.selectMembers(*description.target, description.inverse, object->m_pk),
            *description.target);
    return d->settleMembers(object, property, candidates);
}

void ObjectContext::prefetchToMany(const QList<ManagedObject*>& owners, const QString& key) {
    Q_ASSERT(isOnContextThread());
    // The owners that have not read the relationship yet, by its target and inverse.
    std::map<std::pair<const EntityDescription*, int>, QList<std::pair<ManagedObject*, int>>> relations;
    for (ManagedObject* owner : owners) {
        const int property = owner->m_entity->indexOf(key);
        if (property < 0 || owner->loadedSet(property))
            continue;
        const PropertyDescription& description = owner->m_entity->properties()[size_t(property)];
        if (description.isToMany())
            relations[{description.target, description.inverse}].append({owner, property});
    }
    for (const auto& [relation, loading] : relations) {
        const auto& [target, inverse] = relation;
        QList<qint64> keys;
        for (const auto& [owner, property] : loading) {
            if (owner->m_state != Private::State::inserted)
                keys.append(owner->m_pk);
        }
        QHash<qint64, QList<ManagedObject*>> candidates;
        // A relationship that no stored row holds (as many stores hold no sub-task) needs no
        // question per owner: one look at the column's index answers it for thousands.
        const auto anyMember = [&] {
            auto row = d->statements.anyMember(*target, inverse);
            return !row || row->next() || row->failed();
        };
        if (!keys.isEmpty() && d->connection.isOpen() && (keys.size() == 1 || anyMember())) {
            for (ManagedObject* member :
                 d->readMembers(d->statements.selectMembers(*target, inverse, keys), *target)) {
                const QVariant& value = member->m_values[size_t(inverse)];
                if (value.isValid())
                    candidates[value.toLongLong()].append(member);
            }
        }
        for (const auto& [owner, property] : loading)
            d->settleMembers(owner, property, candidates.value(owner->m_pk));
    }
}

QSet<const ManagedObject*> ObjectContext::ownersWithMembers(const QList<ManagedObject*>& owners,
                                                            const QString& key) {
    Q_ASSERT(isOnContextThread());
    QSet<const ManagedObject*> found;
    // The owners that have not read the relationship yet, by its target and inverse.
    std::map<std::pair<const EntityDescription*, int>, QList<ManagedObject*>> asked;
    for (ManagedObject* owner : owners) {
        const int property = owner->m_entity->indexOf(key);
        if (property < 0)
            continue;
        const PropertyDescription& description = owner->m_entity->properties()[size_t(property)];
        if (!description.isToMany())
            continue;
        if (const QList<ManagedObject*>* loaded = owner->loadedSet(property)) {
            if (!loaded->isEmpty())
                found.insert(owner);
        } else {
            asked[{description.target, description.inverse}].append(owner);
        }
    }
    for (const auto& [relation, waiting] : asked) {
        const auto& [target, inverse] = relation;
        if (d->hasPendingChanges(target->table())) {
            // Unsaved members count too: each owner is asked as a count with a limit would.
            FetchRequest request(target->name());
            request.fetchLimit = 1;
            for (ManagedObject* owner : waiting) {
                request.predicate =
                    Predicate::compare(target->properties()[size_t(inverse)].name, Predicate::Operator::equal,
                                       QVariant::fromValue(owner));
                if (count(request) > 0)
                    found.insert(owner);
            }
            continue;
        }
        QHash<qint64, ManagedObject*> byKey;
        for (ManagedObject* owner : waiting) {
            if (owner->m_state != Private::State::inserted)
                byKey.insert(owner->m_pk, owner);
        }
        if (byKey.isEmpty() || !d->connection.isOpen())
            continue;
        auto row = d->statements.ownersWithMembers(*target, inverse, byKey.keys());
        while (row && row->next()) {
            if (ManagedObject* owner = byKey.value(row->int64(0)))
                found.insert(owner);
        }
        if (row && row->failed())
            d->connection.noteError();
    }
    return found;
}

QList<ManagedObject*> ObjectContext::fetch(const FetchRequest& request, StoreError* error) {
    Q_ASSERT(isOnContextThread());
    auto fail = [error](const QString& message) {
        Private::fetchFailed(error, message);
        return QList<ManagedObject*>();
    };
    const EntityDescription* entity = d->model->entity(request.entityName);
    if (!entity)
        return fail(QStringLiteral("unknown entity ") + request.entityName);
    if (!d->connection.isOpen())
        return fail(d->connectionError);

    const QStringList kinds = request.includesSubentities ? entity->kindNames() : QStringList{entity->name()};
    std::optional<SqlCondition> condition;
    if (request.predicate)
        condition = d->translator.translate(*request.predicate, *entity);
    const bool exact = !request.predicate || (condition && condition->exact);
    const bool pending = d->hasPendingChanges(entity->table());

    RowQuery query;
    query.table = entity->table();
    query.kinds = kinds;
    if (condition) {
        query.condition = condition->sql;
        query.values = condition->values;
        noteKeyList(query, request, *entity);
    }
    // The store can cut the list short when it decides the condition by itself. Rows of
    // objects changed or deleted here may drop out, so it reads as many more as there are;
    // the unsaved objects themselves are added from memory.
    bool sqlOrder = request.fetchLimit > 0 && exact;
    for (const SortDescriptor& descriptor : request.sortDescriptors) {
        const PropertyDescription* property = entity->property(descriptor.keyPath());
        if (descriptor.comparator() != SortDescriptor::Comparator::plain || !property ||
            !property->isAttribute() || property->type == AttributeType::string ||
            property->type == AttributeType::binary) {
            sqlOrder = false;
            break;
        }
        query.order.push_back({property->name, descriptor.ascending()});
    }
    if (sqlOrder) {
        query.limit = request.fetchLimit + int(d->updated.objects(entity->table()).size() +
                                               d->deleted.objects(entity->table()).size());
    }

    QList<ManagedObject*> candidates;
    std::vector<ManagedObject*> fresh;
    // Rows read along an index often come in the order asked for: the objects made from
    // them are checked while their values are at hand.
    SortDescriptor::OrderCheck readInOrder(request.sortDescriptors);
    {
        auto row = d->statements.select(query);
        if (!row)
            return fail(d->connection.lastError());
        while (row->next()) {
            if (ManagedObject* existing =
                    d->registeredObject(ObjectID{entity->table(), StoreStatements::rowKey(*row)})) {
                candidates.append(existing);
            } else if (ManagedObject* made = d->readFromRow(*row)) {
                fresh.push_back(made);
            }
        }
        if (row->failed()) {
            d->connection.noteError();
            for (ManagedObject* made : fresh)
                delete made;
            return fail(d->connection.lastError());
        }
    }
    // Made apart from the reading, so that the store's stepping and the objects' making each
    // keep their code at hand instead of pushing the other's out at every row.
    for (ManagedObject* made : fresh) {
        d->settleRead(made);
        readInOrder.add(made);
    }

    QList<ManagedObject*> results;
    results.reserve(candidates.size() + qsizetype(fresh.size()));
    for (ManagedObject* candidate : std::as_const(candidates)) {
        if (candidate->isDeleted())
            continue;
        if (!request.predicate || (exact && !candidate->hasChanges()) ||
            request.predicate->evaluate(candidate))
            results.append(candidate);
    }
    d->registered.reserve(d->registered.size() + qsizetype(fresh.size()));
    bool everyRowMade = true;
    for (ManagedObject* made : fresh) {
        // A row that did not match is not kept; evaluating it may have registered its
        // object by another way, and then that instance is the one to use.
        const bool matches = exact || request.predicate->evaluate(made);
        ManagedObject* existing =
            matches ? d->adoptUnlessRegistered(made) : d->registeredObject(made->objectID());
        everyRowMade = everyRowMade && matches && !existing;
        if (existing) {
            delete made;
            if (matches && !existing->isDeleted() && !results.contains(existing))
                results.append(existing);
            continue;
        }
        if (!matches) {
            delete made;
            continue;
        }
        made->awakeFromFetch();
        results.append(made);
    }
    if (pending) {
        QSet<ManagedObject*> seen(results.cbegin(), results.cend());
        for (ManagedObject* object : d->unsavedCandidates(*entity, request.predicate)) {
            if (seen.contains(object) || !kinds.contains(object->m_entity->name()))
                continue;
            if (!request.predicate || request.predicate->evaluate(object)) {
                results.append(object);
                seen.insert(object);
            }
        }
    }
    // Every row made into an object, in the order read, none of them changed since it was
    // checked (nothing of the table has changes): the sort would leave them as they are.
    const bool sorted = readInOrder.holds() && everyRowMade && candidates.isEmpty() && !pending &&
                        !d->hasPendingChanges(entity->table());
    if (!sorted)
        SortDescriptor::sort(results, request.sortDescriptors);
    if (request.fetchLimit > 0 && results.size() > request.fetchLimit)
        results.resize(request.fetchLimit);
    if (!request.relationshipKeyPathsForPrefetching.isEmpty())
        d->prefetch(results, request.relationshipKeyPathsForPrefetching);
    return results;
}

std::optional<RowQuery> ObjectContext::Private::storeOnlyQuery(const FetchRequest& request,
                                                               const EntityDescription& entity) {
    if (hasPendingChanges(entity.table()))
        return std::nullopt;
    return storedRowsQuery(request, entity);
}

std::optional<RowQuery> ObjectContext::Private::storedRowsQuery(const FetchRequest& request,
                                                                const EntityDescription& entity) {
    if (!connection.isOpen())
        return std::nullopt;
    std::optional<SqlCondition> condition;
    if (request.predicate) {
        condition = translator.translate(*request.predicate, entity);
        if (!condition || !condition->exact)
            return std::nullopt;
    }
    RowQuery query;
    query.table = entity.table();
    query.kinds = request.includesSubentities ? entity.kindNames() : QStringList{entity.name()};
    if (condition) {
        query.condition = condition->sql;
        query.values = condition->values;
        noteKeyList(query, request, entity);
    }
    return query;
}

std::optional<QSet<qint64>> ObjectContext::Private::listedTargets(const KeyList& keys) {
    if (!keys.target || !keys.targets)
        return std::nullopt;
    const std::optional<SqlCondition> condition = translator.translate(*keys.targets, *keys.target);
    if (!condition || !condition->exact)
        return std::nullopt;
    auto row = statements.selectKeys(keys.target->table(), condition->sql, condition->values);
    if (!row)
        return std::nullopt;
    QSet<qint64> found;
    while (row->next())
        found.insert(StoreStatements::rowKey(*row));
    if (row->failed())
        return std::nullopt;
    return found;
}

QList<StoredValues> ObjectContext::fetchValues(const FetchRequest& request, const QStringList& keys,
                                               StoreError* error) {
    Q_ASSERT(isOnContextThread());
    QList<StoredValues> found;
    const EntityDescription* entity = d->model->entity(request.entityName);
    if (std::optional<RowQuery> query = entity ? d->storeOnlyQuery(request, *entity) : std::nullopt) {
        query->limit = request.fetchLimit;
        auto row = d->statements.select(*query);
        const EntityDescription* rowEntity = nullptr;
        std::vector<const PropertyDescription*> properties;
        while (row && row->next()) {
            const EntityDescription* kind = d->statements.rowEntity(*row);
            if (!kind)
                continue;
            if (kind != rowEntity) {
                rowEntity = kind;
                properties = storedProperties(*kind, keys);
            }
            StoredValues stored{kind->name(), {}};
            stored.values.reserve(keys.size());
            for (const PropertyDescription* property : properties)
                stored.values.append(property ? d->statements.readValue(*row, *property) : QVariant());
            found.append(std::move(stored));
        }
        if (row && !row->failed())
            return found;
        if (row)
            d->connection.noteError();
        found.clear();
    }
    // Unsaved changes and conditions the store cannot decide are the objects' to answer.
    for (ManagedObject* object : fetch(request, error)) {
        StoredValues stored{object->entity().name(), {}};
        for (const QString& key : keys)
            stored.values.append(storedValueOf(*object, key));
        found.append(std::move(stored));
    }
    return found;
}

namespace {

// Rows of `selectColumns` read ahead, a batch at a time, each row's values where its entity
// has the key and NULL elsewhere. Stepping through many rows and then answering them keeps
// the store's code and the caller's each in the processor's cache; taking turns at every
// row pushes one out for the other.
class RowBatch final : public StoredRow {
public:
    static constexpr size_t capacity = 256;

    explicit RowBatch(size_t keys) : m_keys(keys) {
        m_entities.reserve(capacity);
        m_cells.reserve(capacity * keys);
    }

    bool isFull() const { return m_entities.size() == capacity; }

    void add(const SqliteStatement& row, const EntityDescription& entity,
             const std::vector<const PropertyDescription*>& owned) {
        m_entities.push_back(&entity);
        for (size_t key = 0; key < m_keys; ++key) {
            Cell& cell = m_cells.emplace_back();
            if (!owned[key])
                continue;
            const SqliteValue value = row.column(StoreStatements::selectedColumn(int(key)));
            cell.type = value.type();
            if (cell.type == SQLITE_NULL)
                continue;
            // As SQLite would convert them when asked, which is no longer possible then; a
            // text or data attribute is read as its bytes alone.
            const PropertyDescription& property = *owned[key];
            if (!property.isAttribute() ||
                (property.type != AttributeType::string && property.type != AttributeType::binary)) {
                cell.integer = value.int64();
                cell.real = value.real();
            }
            if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
                const QByteArrayView bytes = value.utf8();
                cell.start = m_texts.size();
                cell.size = bytes.size();
                m_texts.append(bytes);
            }
        }
    }

    // Hands each row read to `each`, in order, and empties the batch.
    void deliver(const std::function<void(const StoredRow& row)>& each) {
        for (m_row = 0; m_row < m_entities.size(); ++m_row)
            each(*this);
        m_entities.clear();
        m_cells.clear();
        m_texts.clear();
    }

    const QString& entityName() const override { return m_entities[m_row]->name(); }
    bool has(int key) const override { return cell(key).type != SQLITE_NULL; }
    qint64 integer(int key) const override { return cell(key).integer; }
    std::optional<qint64> optionalInteger(int key) const override {
        const Cell& read = cell(key);
        return read.type == SQLITE_NULL ? std::nullopt : std::optional<qint64>(read.integer);
    }
    double real(int key) const override { return cell(key).real; }
    QString text(int key) const override {
        const Cell& read = cell(key);
        switch (read.type) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(read.integer);
        case SQLITE_FLOAT: {
            // SQLite's own text of a number.
            char text[64];
            sqlite3_snprintf(sizeof text, text, "%!.15g", read.real);
            return QString::fromLatin1(text);
        }
        default:
            return read.size == 0 ? QStringLiteral("")
                                  : QString::fromUtf8(QByteArrayView(m_texts).sliced(read.start, read.size));
        }
    }

private:
    struct Cell {
        int type = SQLITE_NULL;
        qint64 integer = 0;
        double real = 0;
        qsizetype start = 0;
        qsizetype size = 0;
    };

    const Cell& cell(int key) const { return m_cells[m_row * m_keys + size_t(key)]; }

    size_t m_keys;
    std::vector<const EntityDescription*> m_entities;
    std::vector<Cell> m_cells;
    QByteArray m_texts;
    size_t m_row = 0;
};

// The values of an object, for the rows its unsaved changes or the predicate make it answer.
class ObjectRow final : public StoredRow {
public:
    ObjectRow(const ManagedObject& object, const QStringList& keys) : m_object(object) {
        m_values.reserve(keys.size());
        for (const QString& key : keys) {
            const QVariant value = storedValueOf(object, key);
            if (value.typeId() != QMetaType::QDateTime)
                m_values.push_back(value);
            else if (value.toDateTime().isValid())
                m_values.emplace_back(value.toDateTime().toMSecsSinceEpoch());
            else
                m_values.emplace_back();
        }
    }
    const QString& entityName() const override { return m_object.entity().name(); }
    bool has(int key) const override { return m_values[size_t(key)].isValid(); }
    qint64 integer(int key) const override { return m_values[size_t(key)].toLongLong(); }
    double real(int key) const override { return m_values[size_t(key)].toDouble(); }
    QString text(int key) const override { return m_values[size_t(key)].toString(); }

private:
    const ManagedObject& m_object;
    std::vector<QVariant> m_values;
};

} // namespace

bool ObjectContext::readRows(const FetchRequest& request, const QStringList& keys,
                             const std::function<void(const StoredRow& row)>& each, StoreError* error) {
    Q_ASSERT(isOnContextThread());
    auto failed = [error](const QString& message) { return Private::fetchFailed(error, message); };
    const EntityDescription* entity = d->model->entity(request.entityName);
    std::optional<RowQuery> query = entity ? d->storedRowsQuery(request, *entity) : std::nullopt;
    // A limit counts the unsaved objects too, which the store cannot order among its rows.
    const bool pending = entity && d->hasPendingChanges(entity->table());
    if (query && (!pending || request.fetchLimit <= 0)) {
        query->limit = request.fetchLimit;
        // The table's column of each key; none (-1) where no entity of the table has it.
        const TableDescription& table = d->model->tables()[size_t(entity->table())];
        auto columnOf = [&table](const QString& key) {
            const auto found =
                std::find_if(table.columns.cbegin(), table.columns.cend(),
                             [&key](const TableDescription::Column& column) { return column.name == key; });
            return found == table.columns.cend() ? -1 : int(found - table.columns.cbegin());
        };
        std::vector<int> columns;
        for (const QString& key : keys)
            columns.push_back(columnOf(key));
        // A list of keys that picks most of the table is matched here as the whole table goes
        // by, rather than by SQLite looking each row's key up in the list: for a category's
        // thousands of tasks, that lookup took a third of SQLite's time.
        std::optional<QSet<qint64>> listed;
        int listedColumn = -1;
        if (query->listedKeys > 0 && d->statements.readsWhole(*query)) {
            const std::optional<KeyList> keys = PredicateTranslator::keyList(*request.predicate, *entity);
            const int keyColumn = keys ? columnOf(keys->column) : -1;
            if (keyColumn >= 0)
                listed = d->listedTargets(*keys);
            if (listed) {
                query->condition.clear();
                query->values.clear();
                listedColumn = int(columns.size());
                columns.push_back(keyColumn);
            }
        }
        auto row = d->statements.selectColumns(*query, columns);
        if (!row)
            return failed(d->connection.lastError());
        RowBatch batch(size_t(keys.size()));
        const EntityDescription* rowEntity = nullptr;
        std::vector<const PropertyDescription*> owned;
        const int tableIndex = entity->table();
        // The rows of unsaved objects are answered below by the objects, or not at all.
        auto unsaved = [&](qint64 pk) {
            return pending && (d->inserted.objects(tableIndex).count(pk) > 0 ||
                               d->updated.objects(tableIndex).count(pk) > 0 ||
                               d->deleted.objects(tableIndex).count(pk) > 0);
        };
        // A row without a key is in no list.
        auto unlisted = [&] {
            if (!listed)
                return false;
            const SqliteValue key = row->column(StoreStatements::selectedColumn(listedColumn));
            return key.type() == SQLITE_NULL || !listed->contains(key.int64());
        };
        while (row->next()) {
            if (unsaved(StoreStatements::rowKey(*row)) || unlisted())
                continue;
            const EntityDescription* kind = d->statements.rowEntity(*row);
            if (!kind)
                continue;
            if (kind != rowEntity) {
                rowEntity = kind;
                owned = storedProperties(*kind, keys);
            }
            batch.add(*row, *kind, owned);
            if (batch.isFull())
                batch.deliver(each);
        }
        batch.deliver(each);
        if (row->failed()) {
            d->connection.noteError();
            return failed(d->connection.lastError());
        }
        if (pending) {
            for (ManagedObject* object : d->unsavedCandidates(*entity, request.predicate)) {
                if (query->kinds.contains(object->m_entity->name()) &&
                    (!request.predicate || request.predicate->evaluate(object)))
                    each(ObjectRow(*object, keys));
            }
        }
        return true;
    }
    // Conditions the store cannot decide, and a limit over unsaved changes, are the objects'
    // to answer.
    StoreError fetchError;
    for (ManagedObject* object : fetch(request, &fetchError))
        each(ObjectRow(*object, keys));
    if (error && fetchError.isError())
        *error = fetchError;
    return !fetchError.isError();
}

int ObjectContext::count(const FetchRequest& request, StoreError* error) {
    Q_ASSERT(isOnContextThread());
    const EntityDescription* entity = d->model->entity(request.entityName);
    if (std::optional<RowQuery> query = entity ? d->storeOnlyQuery(request, *entity) : std::nullopt) {
        query->limit = request.fetchLimit;
        if (const auto total = d->statements.count(*query))
            return int(*total);
    }
    StoreError fetchError;
    const int total = int(fetch(request, &fetchError).size());
    if (fetchError.isError() && error)
        *error = fetchError;
    return total;
}
