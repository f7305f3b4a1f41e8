#include "platform/objectstore/ManagedObject.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectStore.h"

#include <atomic>

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject() = default;

ObjectID ManagedObject::objectID() const {
    return ObjectID{m_entity->table(), m_pk};
}

QString ManagedObject::uriRepresentation() const {
    return QStringLiteral("x-velt://") + m_context->store().uuid() + QLatin1Char('/') + m_entity->name() +
           QStringLiteral("/p") + QString::number(m_pk);
}

QVariant ManagedObject::value(const QString& key) const {
    const int index = m_entity->indexOf(key);
    return index < 0 ? QVariant() : valueAt(index);
}

void ManagedObject::setValue(const QString& key, const QVariant& value) {
    const int index = m_entity->indexOf(key);
    Q_ASSERT_X(index >= 0, "ManagedObject::setValue", qPrintable(key));
    if (index >= 0)
        setValueAt(index, value);
}

QVariant ManagedObject::valueAt(int property) const {
    const PropertyDescription& description = m_entity->properties()[size_t(property)];
    if (description.isToOne()) {
        ManagedObject* target = toOneAt(property);
        return target ? QVariant::fromValue(target) : QVariant();
    }
    if (description.isToMany())
        return QVariant::fromValue(toManyAt(property));
    return m_values[size_t(property)];
}

void ManagedObject::setValueAt(int property, const QVariant& value) {
    const PropertyDescription& description = m_entity->properties()[size_t(property)];
    if (description.isToOne()) {
        setToOneAt(property, value.isValid() ? value.value<ManagedObject*>() : nullptr);
        return;
    }
    Q_ASSERT_X(description.isAttribute(), "ManagedObject::setValueAt",
               "to-many relationships change through their inverse");
    if (description.isAttribute())
        m_context->setAttribute(this, property, value);
}

ManagedObject* ManagedObject::toOne(const QString& key) const {
    const int index = m_entity->indexOf(key);
    return index < 0 ? nullptr : toOneAt(index);
}

ManagedObject* ManagedObject::toOneAt(int property) const {
    return m_context->toOne(this, property);
}

void ManagedObject::setToOne(const QString& key, ManagedObject* target) {
    const int index = m_entity->indexOf(key);
    Q_ASSERT_X(index >= 0, "ManagedObject::setToOne", qPrintable(key));
    if (index >= 0)
        setToOneAt(index, target);
}

void ManagedObject::setToOneAt(int property, ManagedObject* target) {
    m_context->setToOne(this, property, target);
}

QList<ManagedObject*> ManagedObject::toMany(const QString& key) const {
    const int index = m_entity->indexOf(key);
    return index < 0 ? QList<ManagedObject*>() : toManyAt(index);
}

QList<ManagedObject*> ManagedObject::toManyAt(int property) const {
    return m_context->toMany(const_cast<ManagedObject*>(this), property);
}

bool ManagedObject::isKeyChanged(int property) const {
    const QBitArray& changed = changedBits();
    return property < changed.size() && changed.testBit(property);
}

QStringList ManagedObject::changedKeys() const {
    const QBitArray& changed = changedBits();
    QStringList keys;
    keys.reserve(m_extras ? m_extras->changedCount : 0);
    for (qsizetype i = 0; i < changed.size(); ++i) {
        if (changed.testBit(i))
            keys.append(m_entity->properties()[size_t(i)].name);
    }
    return keys;
}

ManagedObject::Extras& ManagedObject::extras() {
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

const QBitArray& ManagedObject::changedBits() const {
    static const QBitArray none;
    return m_extras ? m_extras->changed : none;
}

QList<ManagedObject*>* ManagedObject::loadedSet(int property) const {
    if (!m_extras)
        return nullptr;
    for (auto& [loaded, members] : m_extras->toMany) {
        if (loaded == property)
            return &members;
    }
    return nullptr;
}

void ManagedObject::setLoadedSet(int property, const QList<ManagedObject*>& members) {
    if (QList<ManagedObject*>* loaded = loadedSet(property)) {
        *loaded = members;
        return;
    }
    extras().toMany.emplace_back(property, members);
}

int ManagedObject::addObserver(const QString& key, Observer observer) {
    static std::atomic<int> nextToken{1};
    const int index = m_entity->indexOf(key);
    Q_ASSERT_X(index >= 0, "ManagedObject::addObserver", qPrintable(key));
    const int token = nextToken++;
    extras().observers.push_back({token, index, std::move(observer)});
    return token;
}

void ManagedObject::removeObserver(int token) {
    if (!m_extras)
        return;
    auto& observers = m_extras->observers;
    for (auto it = observers.begin(); it != observers.end(); ++it) {
        if (it->token == token) {
            observers.erase(it);
            return;
        }
    }
}

void ManagedObject::awakeFromInsert() {}

void ManagedObject::awakeFromFetch() {}

void ManagedObject::prepareForDeletion() {}

void ManagedObject::checkValuesAndRepair() {}

QList<ValidationFailure> ManagedObject::validateForSave() {
    return {};
}

void ManagedObject::keyWritten(int, const QVariant&, const QVariant&) {}
