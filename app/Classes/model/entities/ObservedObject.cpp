#include "app/Classes/model/entities/ObservedObject.h"

#include "app/Classes/model/entities/ObserverTable.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"

#include <QtCore/QRandomGenerator64>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The objects whose fills run on this thread, innermost last. A fill is rare and short, so
// its held changes live here rather than in every object.
struct Fill {
    const ObservedObject* object;
    std::vector<std::pair<int, QVariant>>* held;
};
thread_local std::vector<Fill> t_fills;

} // namespace

ObservedObject::HeldChanges* ObservedObject::heldChanges() const {
    for (const Fill& fill : t_fills) {
        if (fill.object == this)
            return fill.held;
    }
    return nullptr;
}

void ObservedObject::setupObservers() {
    if (!m_keyObservers)
        m_keyObservers = &observerTable().forEntity(entity());
}

const ObserverTable& ObservedObject::observerTable() const {
    static const ObserverTable none;
    return none;
}

void ObservedObject::keyWritten(int property, const QVariant& oldValue, const QVariant& newValue) {
    if (!m_keyObservers)
        return;
    // A silenced write inside a fill is heard as any silenced write is, at once or never.
    HeldChanges* const holding = heldChanges();
    if (holding && !m_ignoreObservers && entity().properties()[size_t(property)].isAttribute()) {
        const auto held = std::find_if(holding->cbegin(), holding->cend(),
                                       [property](const auto& change) { return change.first == property; });
        if (held == holding->cend() && !m_keyObservers->of(property).empty())
            holding->emplace_back(property, oldValue);
        return;
    }
    for (const KeyObserver& observer : m_keyObservers->of(property)) {
        const bool runs = observer.everyChange
                              ? oldValue.isValid() != newValue.isValid() || oldValue != newValue
                              : !m_ignoreObservers && hasValueChanged(oldValue, newValue);
        if (runs)
            observer.handler(*this, oldValue, newValue);
    }
}

bool ObservedObject::canTrackChanges() const {
    if (!context() || !hasChanges())
        return false;
    const int uniqueID = m_keyObservers ? m_keyObservers->uniqueID() : EntityObservers::uniqueIDOf(entity());
    return uniqueID >= 0 && valueAt(uniqueID).isValid();
}

bool ObservedObject::hasValueChanged(const QVariant& oldValue, const QVariant& newValue) const {
    if (!canTrackChanges())
        return false;
    if (!oldValue.isValid() && !newValue.isValid())
        return false;
    if (oldValue.isValid() != newValue.isValid())
        return true;
    if (oldValue.userType() == qMetaTypeId<ObjectList>())
        return oldValue.value<ObjectList>() != newValue.value<ObjectList>();
    if (oldValue.userType() == qMetaTypeId<ManagedObject*>())
        return oldValue.value<ManagedObject*>() != newValue.value<ManagedObject*>();
    return oldValue != newValue;
}

bool ObservedObject::hasSameSource(const ObservedObject* other) const {
    const QVariant own = value(QStringLiteral("source"));
    const QVariant theirs = other->value(QStringLiteral("source"));
    if (!own.isValid() || !theirs.isValid())
        return own.isValid() == theirs.isValid();
    return own.toLongLong() == theirs.toLongLong();
}

QVariantMap ObservedObject::attributeValues(const QStringList& exceptKeys) const {
    QVariantMap values;
    for (const PropertyDescription& property : entity().properties()) {
        // A cache is derived from the object's own relationships; a copy builds its own.
        if (!property.isAttribute() || property.isCache || exceptKeys.contains(property.name))
            continue;
        const QVariant stored = value(property.name);
        if (stored.isValid())
            values.insert(property.name, stored);
    }
    return values;
}

void ObservedObject::applyValues(const QVariantMap& values) {
    writeSilently([&] {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const PropertyDescription* property = entity().property(it.key());
            if (property && property->isAttribute())
                setValue(it.key(), it.value());
        }
    });
    checkValuesAndRepair();
}

void ObservedObject::copyValues(ObservedObject* target, const QStringList& exceptKeys) const {
    if (!target)
        return;
    if (context() == target->context()) {
        target->applyValues(attributeValues(exceptKeys));
        return;
    }
    QVariantMap values;
    if (context())
        context()->performAndWait([&] { values = attributeValues(exceptKeys); });
    if (target->context())
        target->context()->performAndWait([&] { target->applyValues(values); });
}

QVariant ObservedObject::contextSafeValue(const QString& key) const {
    if (!context() || entity().indexOf(key) < 0)
        return {};
    QVariant result;
    context()->performAndWait([&] { result = value(key); });
    return result;
}

qint64 ObservedObject::intValue(const QString& key, qint64 missing) const {
    const QVariant stored = value(key);
    return stored.isValid() ? stored.toLongLong() : missing;
}

double ObservedObject::doubleValue(const QString& key, double missing) const {
    const QVariant stored = value(key);
    return stored.isValid() ? stored.toDouble() : missing;
}

bool ObservedObject::boolValue(const QString& key, bool missing) const {
    const QVariant stored = value(key);
    return stored.isValid() ? stored.toBool() : missing;
}

QString ObservedObject::stringValue(const QString& key) const {
    return value(key).toString();
}

std::optional<QDateTime> ObservedObject::dateValue(const QString& key) const {
    return optionalValue<QDateTime>(key);
}

void ObservedObject::setIfMissing(const QString& key, const QVariant& value) {
    const int index = entity().indexOf(key);
    Q_ASSERT_X(index >= 0, "ObservedObject::setIfMissing", qPrintable(key));
    if (index >= 0 && !valueAt(index).isValid())
        setValueAt(index, value);
}

void ObservedObject::setIfMissingWith(const QString& key, const std::function<QVariant()>& make) {
    const int index = entity().indexOf(key);
    Q_ASSERT_X(index >= 0, "ObservedObject::setIfMissingWith", qPrintable(key));
    if (index >= 0 && !valueAt(index).isValid())
        setValueAt(index, make());
}

void ObservedObject::writeSilently(const std::function<void()>& write) {
    const bool wasIgnoring = m_ignoreObservers;
    m_ignoreObservers = true;
    write();
    m_ignoreObservers = wasIgnoring;
}

void ObservedObject::fillQuietly(const std::function<void()>& fill) {
    Q_ASSERT_X(isInserted() && !heldChanges(), "ObservedObject::fillQuietly", "a new object, filled once");
    HeldChanges held;
    t_fills.push_back({this, &held});
    fill();
    t_fills.pop_back();
    for (const auto& [property, before] : held)
        keyWritten(property, before, valueAt(property));
}

QStringList ObservedObject::relevantKeys() const {
    return {};
}

bool ObservedObject::hasRelevantChanges(const QStringList& changedKeys) const {
    const QStringList relevant = relevantKeys();
    return std::any_of(changedKeys.cbegin(), changedKeys.cend(),
                       [&relevant](const QString& key) { return relevant.contains(key); });
}

QJsonObject ObservedObject::toDict() const {
    return {};
}

void ObservedObject::updateFromDict(const QJsonObject&) {}

QString newUniqueIdentifier() {
    // A random (version 4) identifier. The system generator costs a hardware random number
    // per word, which dominated making many records; a generator per thread seeded from it
    // is as unpredictable for identifiers. The bytes are written in order as capital hex
    // digits, the text QUuid gives in upper case, without its detours: an import makes one
    // per record.
    thread_local QRandomGenerator64 random = QRandomGenerator64::securelySeeded();
    std::array<quint64, 2> words{random.generate(), random.generate()};
    std::array<uchar, 16> bytes;
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes[6] = uchar((bytes[6] & 0x0f) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3f) | 0x80);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    QChar* out = text.data();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = QLatin1Char('-');
        *out++ = QLatin1Char(kDigits[bytes[i] >> 4]);
        *out++ = QLatin1Char(kDigits[bytes[i] & 0x0f]);
    }
    return text;
}
