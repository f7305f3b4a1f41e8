#include "platform/objectstore/ObjectContext.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/objectstore/PredicateTranslator.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/UndoManager.h"
#include "platform/objectstore/ValueCoding.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace {

// The pk and entity columns come before the model's columns in every row.
constexpr int kRowOffset = 2;

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString placeholders(qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a == b;
}

QVariant objectValue(ManagedObject* object) {
    return object ? QVariant::fromValue(object) : QVariant();
}

QList<ManagedObject*> sortedByIdentity(const QSet<ManagedObject*>& objects) {
    QList<ManagedObject*> list(objects.begin(), objects.end());
    std::sort(list.begin(), list.end(), [](const ManagedObject* a, const ManagedObject* b) {
        const ObjectID x = a->objectID();
        const ObjectID y = b->objectID();
        return x.table != y.table ? x.table < y.table : x.pk < y.pk;
    });
    return list;
}

} // namespace

struct ObjectContext::Private {
    using State = ManagedObject::State;

    ObjectContext* q = nullptr;
    std::shared_ptr<ObjectStore> store;
    const ObjectModel* model = nullptr;
    QString name;
    QThread* thread = nullptr;
    std::unique_ptr<QThread> ownThread;
    QObject* executor = nullptr;
    SqliteConnection connection;
    QString connectionError;
    std::unique_ptr<PredicateTranslator> translator;

    QHash<quint64, ManagedObject*> registered;
    QSet<ManagedObject*> inserted;
    QSet<ManagedObject*> updated;
    QSet<ManagedObject*> deleted;
    QSet<ManagedObject*> deleting;
    // Every object the context made; they live as long as the context, so that pointers
    // held by callers and undo actions stay valid after a delete.
    std::vector<ManagedObject*> owned;
    std::unique_ptr<UndoManager> undoManager;
    std::atomic<bool> hasChanges{false};
    std::atomic<bool> mergesAutomatically{true};
    bool merging = false;
    int nextToken = 1;
    std::vector<std::pair<int, std::function<void(ObjectContext*)>>> willSave;
    std::vector<std::pair<int, std::function<void(const SaveNotification&)>>> didSave;
    QHash<const EntityDescription*, QString> insertStatements;

    const TableDescription& table(int index) const { return model->tables()[size_t(index)]; }

    ManagedObject* registeredObject(const ObjectID& id) const { return registered.value(id.key(), nullptr); }

    void updateHasChanges() { hasChanges = !inserted.isEmpty() || !updated.isEmpty() || !deleted.isEmpty(); }

    void initObject(ManagedObject* object, const EntityDescription* entity, qint64 pk, State state) {
        object->m_entity = entity;
        object->m_context = q;
        object->m_pk = pk;
        object->m_state = state;
        const size_t count = entity->properties().size();
        object->m_values.assign(count, QVariant());
        object->m_changed.assign(count, false);
        object->m_changedCount = 0;
    }

    // An object made from the current row, not yet registered; null for an unknown entity.
    ManagedObject* makeFromRow(SqliteStatement& statement, const EntityDescription*& lastEntity,
                               QByteArray& lastName) {
        const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle(), 1));
        const int size = sqlite3_column_bytes(statement.handle(), 1);
        if (!lastEntity || lastName.size() != size || memcmp(lastName.constData(), raw, size) != 0) {
            lastName = QByteArray(raw, size);
            lastEntity = model->entity(QString::fromUtf8(lastName));
        }
        if (!lastEntity)
            return nullptr;
        ManagedObject* object = lastEntity->makeObject();
        initObject(object, lastEntity, statement.int64(0), State::committed);
        const auto& properties = lastEntity->properties();
        for (size_t i = 0; i < properties.size(); ++i) {
            const PropertyDescription& property = properties[i];
            if (property.isToMany())
                continue;
            object->m_values[i] =
                ValueCoding::read(statement, kRowOffset + property.column,
                                  property.isToOne() ? AttributeType::integer : property.type);
        }
        return object;
    }

    void adopt(ManagedObject* object) {
        registered.insert(object->objectID().key(), object);
        owned.push_back(object);
    }

    void markChanged(ManagedObject* object, int property) {
        if (!object->m_changed[size_t(property)]) {
            object->m_changed[size_t(property)] = true;
            ++object->m_changedCount;
        }
        if (object->m_state == State::committed)
            updated.insert(object);
        hasChanges = true;
    }

    void clearChanges(ManagedObject* object) {
        std::fill(object->m_changed.begin(), object->m_changed.end(), false);
        object->m_changedCount = 0;
    }

    void notify(ManagedObject* object, int property, const QVariant& oldValue, const QVariant& newValue) {
        if (object->m_observers.empty())
            return;
        // A copy: an observer may add or remove observers.
        const auto observers = object->m_observers;
        const QString& key = object->m_entity->properties()[size_t(property)].name;
        for (const auto& entry : observers) {
            if (entry.property == property)
                entry.observer(object, key, oldValue, newValue);
        }
    }

    void registerUndo(std::function<void()> action) {
        if (undoManager && !merging && undoManager->isUndoRegistrationEnabled())
            undoManager->registerUndo(std::move(action));
    }

    void addMember(ManagedObject* target, int property, ManagedObject* member, bool mark) {
        auto loaded = target->m_toMany.find(property);
        if (loaded != target->m_toMany.end() && !loaded->contains(member))
            loaded->append(member);
        if (mark)
            markChanged(target, property);
        notify(target, property, QVariant::fromValue(ObjectList()), QVariant::fromValue(ObjectList{member}));
    }

    void removeMember(ManagedObject* target, int property, ManagedObject* member, bool mark) {
        auto loaded = target->m_toMany.find(property);
        if (loaded != target->m_toMany.end())
            loaded->removeOne(member);
        if (mark)
            markChanged(target, property);
        notify(target, property, QVariant::fromValue(ObjectList{member}), QVariant::fromValue(ObjectList()));
    }

    bool hasPendingChanges(int tableIndex) const {
        for (const QSet<ManagedObject*>* set : {&inserted, &updated, &deleted}) {
            for (const ManagedObject* object : *set) {
                if (object->m_entity->table() == tableIndex)
                    return true;
            }
        }
        return false;
    }

    void undelete(ManagedObject* object) {
        if (object->m_state == State::deleted) {
            deleted.remove(object);
            object->m_state = State::committed;
            if (object->m_changedCount > 0)
                updated.insert(object);
        } else if (object->m_state == State::gone) {
            object->m_state = State::inserted;
            object->m_toMany.clear();
            registered.insert(object->objectID().key(), object);
            inserted.insert(object);
        } else {
            return;
        }
        registerUndo([this, object] { q->deleteObject(object); });
        updateHasChanges();
    }

    // Brings an object of another context's insert into this one from the saved values.
    ManagedObject* materialize(const SaveNotification::Row& row) {
        ManagedObject* object = row.entity->makeObject();
        initObject(object, row.entity, row.id.pk, State::committed);
        for (const auto& [property, value] : row.values)
            object->m_values[size_t(property)] = value;
        adopt(object);
        object->awakeFromFetch();
        return object;
    }

    bool failSave(StoreError* error, StoreError::Code code, const QString& message) {
        if (error) {
            error->code = code;
            error->message = message;
            error->failures.clear();
        }
        return false;
    }
};

ObjectContext::ObjectContext(std::shared_ptr<ObjectStore> store, ConcurrencyType type, const QString& name)
    : d(std::make_unique<Private>()) {
    d->q = this;
    d->store = std::move(store);
    d->model = &d->store->model();
    d->name = name;
    d->translator = std::make_unique<PredicateTranslator>(*d->model);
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
    d->store->removeContext(this);
    if (d->ownThread) {
        d->ownThread->quit();
        if (QThread::currentThread() == d->ownThread.get()) {
            // Released from inside one of its own blocks: the thread ends after it.
            QThread* thread = d->ownThread.release();
            QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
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
    QMetaObject::invokeMethod(d->executor, std::move(block), Qt::QueuedConnection);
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
    d->initObject(object, entity, d->store->nextPrimaryKey(entity->table()), Private::State::inserted);
    d->adopt(object);
    d->inserted.insert(object);
    d->hasChanges = true;
    d->registerUndo([this, object] { deleteObject(object); });
    object->awakeFromInsert();
    return object;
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

ManagedObject* ObjectContext::existingObject(const ObjectID& id) {
    Q_ASSERT(isOnContextThread());
    if (ManagedObject* object = d->registeredObject(id))
        return object;
    if (id.table < 0 || size_t(id.table) >= d->model->tables().size() || !d->connection.isOpen())
        return nullptr;
    const TableDescription& table = d->table(id.table);
    ManagedObject* object = nullptr;
    {
        auto statement =
            d->connection.prepare(QStringLiteral("SELECT ") + table.selectList + QStringLiteral(" FROM ") +
                                  quoted(table.name) + QStringLiteral(" AS t0 WHERE t0.pk = ?"));
        if (!statement)
            return nullptr;
        statement->bindInt64(1, id.pk);
        if (statement->step() != SQLITE_ROW)
            return nullptr;
        const EntityDescription* entity = nullptr;
        QByteArray name;
        object = d->makeFromRow(*statement, entity, name);
    }
    if (!object)
        return nullptr;
    d->adopt(object);
    object->awakeFromFetch();
    return object;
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
    if (!sameValue(oldValue, newValue)) {
        object->m_values[size_t(property)] = newValue;
        d->markChanged(object, property);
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
    if (sameValue(oldValue, newValue)) {
        d->notify(object, property, objectValue(oldTarget), objectValue(target));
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
    d->registerUndo([this, object, property, oldTarget] { setToOne(object, property, oldTarget); });
    d->notify(object, property, objectValue(oldTarget), objectValue(target));
}

QList<ManagedObject*> ObjectContext::toMany(ManagedObject* object, int property) {
    Q_ASSERT(isOnContextThread());
    const auto loaded = object->m_toMany.constFind(property);
    if (loaded != object->m_toMany.constEnd())
        return *loaded;

    const PropertyDescription& description = object->m_entity->properties()[size_t(property)];
    const EntityDescription* target = description.target;
    const int inverse = description.inverse;
    const TableDescription& table = d->table(target->table());
    QList<ManagedObject*> candidates;
    std::vector<ManagedObject*> fresh;
    if (object->m_state != Private::State::inserted && d->connection.isOpen()) {
        QString sql = QStringLiteral("SELECT ") + table.selectList + QStringLiteral(" FROM ") +
                      quoted(table.name) + QStringLiteral(" AS t0 WHERE t0.") +
                      quoted(target->properties()[size_t(inverse)].name) + QStringLiteral(" = ?");
        const bool allKinds = target == table.root;
        if (!allKinds)
            sql += QStringLiteral(" AND t0.entity IN (") + placeholders(target->kindNames().size()) +
                   QLatin1Char(')');
        auto statement = d->connection.prepare(sql);
        if (statement) {
            statement->bindInt64(1, object->m_pk);
            if (!allKinds) {
                for (qsizetype i = 0; i < target->kindNames().size(); ++i)
                    statement->bindText(int(i) + 2, target->kindNames()[i]);
            }
            const EntityDescription* entity = nullptr;
            QByteArray name;
            while (statement->step() == SQLITE_ROW) {
                if (ManagedObject* existing =
                        d->registeredObject(ObjectID{target->table(), statement->int64(0)})) {
                    candidates.append(existing);
                } else if (ManagedObject* made = d->makeFromRow(*statement, entity, name)) {
                    d->adopt(made);
                    fresh.push_back(made);
                    candidates.append(made);
                }
            }
        }
    }
    for (ManagedObject* made : fresh)
        made->awakeFromFetch();

    QList<ManagedObject*> members;
    QSet<ManagedObject*> seen;
    auto pointsHere = [&](const ManagedObject* member) {
        const QVariant& value = member->m_values[size_t(inverse)];
        return value.isValid() && value.toLongLong() == object->m_pk;
    };
    for (ManagedObject* candidate : std::as_const(candidates)) {
        if (!candidate->isDeleted() && pointsHere(candidate)) {
            members.append(candidate);
            seen.insert(candidate);
        }
    }
    for (const QSet<ManagedObject*>* set : {&d->inserted, &d->updated}) {
        for (ManagedObject* other : *set) {
            if (other->m_entity->table() == target->table() && other->m_entity->isKindOf(*target) &&
                !seen.contains(other) && pointsHere(other)) {
                members.append(other);
                seen.insert(other);
            }
        }
    }
    object->m_toMany.insert(property, members);
    return members;
}

QList<ManagedObject*> ObjectContext::fetch(const FetchRequest& request, StoreError* error) {
    Q_ASSERT(isOnContextThread());
    auto fail = [error](const QString& message) {
        if (error) {
            error->code = StoreError::Code::fetchFailed;
            error->message = message;
        }
        return QList<ManagedObject*>();
    };
    const EntityDescription* entity = d->model->entity(request.entityName);
    if (!entity)
        return fail(QStringLiteral("unknown entity ") + request.entityName);
    if (!d->connection.isOpen())
        return fail(d->connectionError);

    const TableDescription& table = d->table(entity->table());
    const QStringList kinds = request.includesSubentities ? entity->kindNames() : QStringList{entity->name()};
    const bool allKinds = kinds.size() == table.root->kindNames().size();
    std::optional<SqlCondition> condition;
    if (request.predicate)
        condition = d->translator->translate(*request.predicate, *entity);
    const bool exact = !request.predicate || (condition && condition->exact);
    const bool pending = d->hasPendingChanges(entity->table());

    // The store can cut the list short only when it decides everything by itself.
    bool sqlOrder = request.fetchLimit > 0 && exact && !pending;
    QStringList orderTerms;
    for (const SortDescriptor& descriptor : request.sortDescriptors) {
        const PropertyDescription* property = entity->property(descriptor.keyPath());
        if (descriptor.comparator() != SortDescriptor::Comparator::plain || !property ||
            !property->isAttribute() || property->type == AttributeType::string ||
            property->type == AttributeType::binary) {
            sqlOrder = false;
            break;
        }
        orderTerms.append(QStringLiteral("t0.") + quoted(property->name) +
                          (descriptor.ascending() ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }

    QString sql = QStringLiteral("SELECT ") + table.selectList + QStringLiteral(" FROM ") +
                  quoted(table.name) + QStringLiteral(" AS t0");
    QStringList where;
    QVariantList values;
    if (!allKinds) {
        where.append(QStringLiteral("t0.entity IN (") + placeholders(kinds.size()) + QLatin1Char(')'));
        for (const QString& kind : kinds)
            values.append(kind);
    }
    if (condition && !condition->sql.isEmpty()) {
        where.append(QLatin1Char('(') + condition->sql + QLatin1Char(')'));
        values.append(condition->values);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (sqlOrder) {
        orderTerms.append(QStringLiteral("t0.pk"));
        sql +=
            QStringLiteral(" ORDER BY ") + orderTerms.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?");
        values.append(request.fetchLimit);
    }

    QList<ManagedObject*> candidates;
    std::vector<ManagedObject*> fresh;
    {
        auto statement = d->connection.prepare(sql);
        if (!statement)
            return fail(d->connection.lastError());
        for (qsizetype i = 0; i < values.size(); ++i)
            ValueCoding::bindConstant(*statement, int(i) + 1, values[i]);
        const EntityDescription* rowEntity = nullptr;
        QByteArray rowName;
        int result;
        while ((result = statement->step()) == SQLITE_ROW) {
            if (ManagedObject* existing =
                    d->registeredObject(ObjectID{entity->table(), statement->int64(0)})) {
                candidates.append(existing);
            } else if (ManagedObject* made = d->makeFromRow(*statement, rowEntity, rowName)) {
                fresh.push_back(made);
            }
        }
        if (result != SQLITE_DONE) {
            d->connection.noteError();
            for (ManagedObject* made : fresh)
                delete made;
            return fail(d->connection.lastError());
        }
    }

    QList<ManagedObject*> results;
    QSet<ManagedObject*> seen;
    for (ManagedObject* candidate : std::as_const(candidates)) {
        if (candidate->isDeleted())
            continue;
        if (!request.predicate || (exact && !candidate->hasChanges()) ||
            request.predicate->evaluate(candidate)) {
            results.append(candidate);
            seen.insert(candidate);
        }
    }
    for (ManagedObject* made : fresh) {
        // A row that did not match is not kept; evaluating it may have registered its
        // object by another way, and then that instance is the one to use.
        const bool matches = exact || request.predicate->evaluate(made);
        ManagedObject* existing = d->registeredObject(made->objectID());
        if (existing) {
            delete made;
            if (matches && !existing->isDeleted() && !seen.contains(existing)) {
                results.append(existing);
                seen.insert(existing);
            }
            continue;
        }
        if (!matches) {
            delete made;
            continue;
        }
        d->adopt(made);
        made->awakeFromFetch();
        results.append(made);
        seen.insert(made);
    }
    if (pending) {
        for (const QSet<ManagedObject*>* set : {&d->inserted, &d->updated}) {
            for (ManagedObject* object : sortedByIdentity(*set)) {
                if (object->m_entity->table() != entity->table() || seen.contains(object) ||
                    !kinds.contains(object->m_entity->name()))
                    continue;
                if (!request.predicate || request.predicate->evaluate(object)) {
                    results.append(object);
                    seen.insert(object);
                }
            }
        }
    }
    SortDescriptor::sort(results, request.sortDescriptors);
    if (request.fetchLimit > 0 && results.size() > request.fetchLimit)
        results.resize(request.fetchLimit);
    return results;
}

int ObjectContext::count(const FetchRequest& request, StoreError* error) {
    Q_ASSERT(isOnContextThread());
    const EntityDescription* entity = d->model->entity(request.entityName);
    if (entity && d->connection.isOpen() && !d->hasPendingChanges(entity->table())) {
        std::optional<SqlCondition> condition;
        if (request.predicate)
            condition = d->translator->translate(*request.predicate, *entity);
        if (!request.predicate || (condition && condition->exact)) {
            const TableDescription& table = d->table(entity->table());
            const QStringList kinds =
                request.includesSubentities ? entity->kindNames() : QStringList{entity->name()};
            QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoted(table.name) +
                          QStringLiteral(" AS t0 WHERE t0.entity IN (") + placeholders(kinds.size()) +
                          QLatin1Char(')');
            QVariantList values;
            for (const QString& kind : kinds)
                values.append(kind);
            if (condition) {
                sql += QStringLiteral(" AND (") + condition->sql + QLatin1Char(')');
                values.append(condition->values);
            }
            auto statement = d->connection.prepare(sql);
            if (statement) {
                for (qsizetype i = 0; i < values.size(); ++i)
                    ValueCoding::bindConstant(*statement, int(i) + 1, values[i]);
                if (statement->step() == SQLITE_ROW) {
                    const qint64 total = statement->int64(0);
                    return int(request.fetchLimit > 0 ? std::min<qint64>(total, request.fetchLimit) : total);
                }
            }
        }
    }
    StoreError fetchError;
    const int total = int(fetch(request, &fetchError).size());
    if (fetchError.isError() && error)
        *error = fetchError;
    return total;
}

bool ObjectContext::hasChanges() const {
    return d->hasChanges;
}

QList<ManagedObject*> ObjectContext::insertedObjects() const {
    Q_ASSERT(isOnContextThread());
    return sortedByIdentity(d->inserted);
}

QList<ManagedObject*> ObjectContext::updatedObjects() const {
    Q_ASSERT(isOnContextThread());
    return sortedByIdentity(d->updated);
}

QList<ManagedObject*> ObjectContext::deletedObjects() const {
    Q_ASSERT(isOnContextThread());
    return sortedByIdentity(d->deleted);
}

bool ObjectContext::save(StoreError* error) {
    Q_ASSERT(isOnContextThread());
    if (!d->hasChanges)
        return true;
    for (const auto& [token, observer] : std::vector(d->willSave))
        observer(this);

    const QList<ManagedObject*> inserted = sortedByIdentity(d->inserted);
    const QList<ManagedObject*> updated = sortedByIdentity(d->updated);
    const QList<ManagedObject*> deleted = sortedByIdentity(d->deleted);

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
        return d->failSave(error, StoreError::Code::incompleteSave, d->connectionError);

    auto notification = std::make_shared<SaveNotification>();
    notification->context = this;
    auto rowOf = [](ManagedObject* object) {
        SaveNotification::Row row;
        row.id = object->objectID();
        row.entity = object->m_entity;
        row.changedKeys = object->changedKeys();
        return row;
    };

    auto run = [this](SqliteConnection::Use& statement) {
        if (!statement)
            return false;
        if (statement->step() != SQLITE_DONE) {
            d->connection.noteError();
            return false;
        }
        return true;
    };
    auto write = [&]() -> bool {
        if (!d->connection.execute(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        for (ManagedObject* object : inserted) {
            const EntityDescription* entity = object->m_entity;
            const TableDescription& table = d->table(entity->table());
            QString& sql = d->insertStatements[entity];
            if (sql.isEmpty()) {
                QStringList columns{QStringLiteral("pk"), QStringLiteral("entity")};
                for (const PropertyDescription& property : entity->properties()) {
                    if (!property.isToMany())
                        columns.append(quoted(property.name));
                }
                sql = QStringLiteral("INSERT INTO ") + quoted(table.name) + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      placeholders(columns.size()) + QLatin1Char(')');
            }
            auto statement = d->connection.prepare(sql);
            SaveNotification::Row row = rowOf(object);
            if (statement) {
                statement->bindInt64(1, object->m_pk);
                statement->bindText(2, entity->name());
                int index = 3;
                const auto& properties = entity->properties();
                for (size_t i = 0; i < properties.size(); ++i) {
                    const PropertyDescription& property = properties[i];
                    if (property.isToMany())
                        continue;
                    const QVariant& value = object->m_values[i];
                    ValueCoding::bind(*statement, index++,
                                      property.isToOne() ? AttributeType::integer : property.type, value);
                    row.values.emplace_back(int(i), value);
                }
            }
            if (!run(statement))
                return false;
            notification->inserted.push_back(std::move(row));
            notification->insertedObjects.append(object);
        }
        for (ManagedObject* object : updated) {
            const EntityDescription* entity = object->m_entity;
            SaveNotification::Row row = rowOf(object);
            QStringList assignments;
            const auto& properties = entity->properties();
            row.cacheOnly = true;
            for (size_t i = 0; i < properties.size(); ++i) {
                if (!object->m_changed[i])
                    continue;
                if (!properties[i].isCache)
                    row.cacheOnly = false;
                if (!properties[i].isToMany()) {
                    assignments.append(quoted(properties[i].name) + QStringLiteral(" = ?"));
                    row.values.emplace_back(int(i), object->m_values[i]);
                }
            }
            if (!assignments.isEmpty()) {
                auto statement =
                    d->connection.prepare(QStringLiteral("UPDATE ") + quoted(d->table(entity->table()).name) +
                                          QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
                                          QStringLiteral(" WHERE pk = ?"));
                if (statement) {
                    int index = 1;
                    for (const auto& [property, value] : row.values) {
                        const PropertyDescription& description = properties[size_t(property)];
                        ValueCoding::bind(*statement, index++,
                                          description.isToOne() ? AttributeType::integer : description.type,
                                          value);
                    }
                    statement->bindInt64(index, object->m_pk);
                }
                if (!run(statement))
                    return false;
            }
            const bool cacheOnly = row.cacheOnly;
            notification->updated.push_back(std::move(row));
            if (!cacheOnly)
                notification->updatedObjects.append(object);
        }
        for (ManagedObject* object : deleted) {
            auto statement = d->connection.prepare(QStringLiteral("DELETE FROM ") +
                                                   quoted(d->table(object->m_entity->table()).name) +
                                                   QStringLiteral(" WHERE pk = ?"));
            if (statement)
                statement->bindInt64(1, object->m_pk);
            if (!run(statement))
                return false;
            notification->deleted.push_back(rowOf(object));
            notification->deletedObjects.append(object);
        }
        return d->connection.execute(QStringLiteral("COMMIT"));
    };
    if (!write()) {
        const QString message = d->connection.lastError();
        d->connection.execute(QStringLiteral("ROLLBACK"));
        return d->failSave(error, StoreError::Code::incompleteSave, message);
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

void ObjectContext::mergeChanges(const SaveNotification& notification) {
    Q_ASSERT(isOnContextThread());
    if (notification.context == this)
        return;
    d->merging = true;
    using State = Private::State;

    for (const SaveNotification::Row& row : notification.deleted) {
        ManagedObject* object = d->registeredObject(row.id);
        if (!object)
            continue;
        const auto& properties = object->m_entity->properties();
        for (size_t i = 0; i < properties.size(); ++i) {
            const PropertyDescription& property = properties[i];
            const QVariant& value = object->m_values[i];
            if (!property.isToOne() || property.inverse < 0 || !value.isValid())
                continue;
            ManagedObject* target =
                d->registeredObject(ObjectID{property.target->table(), value.toLongLong()});
            if (target && target->m_toMany.contains(property.inverse))
                d->removeMember(target, property.inverse, object, false);
        }
        d->registered.remove(row.id.key());
        d->inserted.remove(object);
        d->updated.remove(object);
        d->deleted.remove(object);
        object->m_state = State::gone;
    }
    d->updateHasChanges();

    for (const SaveNotification::Row& row : notification.updated) {
        ManagedObject* object = d->registeredObject(row.id);
        const auto& properties = row.entity->properties();
        if (!object) {
            // Not registered here, so in no loaded set yet; it joins the loaded set of a
            // new owner that is registered.
            for (const auto& [property, value] : row.values) {
                const PropertyDescription& description = properties[size_t(property)];
                if (!description.isToOne() || description.inverse < 0 || !value.isValid())
                    continue;
                ManagedObject* target =
                    d->registeredObject(ObjectID{description.target->table(), value.toLongLong()});
                if (target && target->m_toMany.contains(description.inverse)) {
                    if (ManagedObject* member = existingObject(row.id))
                        d->addMember(target, description.inverse, member, false);
                }
            }
            continue;
        }
        for (const auto& [property, value] : row.values) {
            if (object->m_changed[size_t(property)])
                continue;
            const QVariant oldValue = object->m_values[size_t(property)];
            if (sameValue(oldValue, value))
                continue;
            const PropertyDescription& description = properties[size_t(property)];
            object->m_values[size_t(property)] = value;
            if (!description.isToOne()) {
                d->notify(object, property, oldValue, value);
                continue;
            }
            const int table = description.target->table();
            ManagedObject* oldTarget =
                oldValue.isValid() ? d->registeredObject(ObjectID{table, oldValue.toLongLong()}) : nullptr;
            ManagedObject* newTarget =
                value.isValid() ? d->registeredObject(ObjectID{table, value.toLongLong()}) : nullptr;
            if (description.inverse >= 0) {
                if (oldTarget && oldTarget->m_toMany.contains(description.inverse))
                    d->removeMember(oldTarget, description.inverse, object, false);
                if (newTarget && newTarget->m_toMany.contains(description.inverse))
                    d->addMember(newTarget, description.inverse, object, false);
            }
            d->notify(object, property, objectValue(oldTarget), objectValue(newTarget));
        }
    }

    for (const SaveNotification::Row& row : notification.inserted) {
        const auto& properties = row.entity->properties();
        for (const auto& [property, value] : row.values) {
            const PropertyDescription& description = properties[size_t(property)];
            if (!description.isToOne() || description.inverse < 0 || !value.isValid())
                continue;
            ManagedObject* target =
                d->registeredObject(ObjectID{description.target->table(), value.toLongLong()});
            if (!target || !target->m_toMany.contains(description.inverse))
                continue;
            ManagedObject* member = d->registeredObject(row.id);
            if (!member)
                member = d->materialize(row);
            d->addMember(target, description.inverse, member, false);
        }
    }
    d->merging = false;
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
