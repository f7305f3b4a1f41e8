#include "platform/objectstore/SortDescriptor.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/ValueCoding.h"

#include <QtCore/QCollator>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <algorithm>
#include <numeric>

SortDescriptor::SortDescriptor(const QString& keyPath, bool ascending)
    : m_keyPath(keyPath), m_ascending(ascending) {}

SortDescriptor SortDescriptor::localizedCaseInsensitive(const QString& keyPath, bool ascending) {
    SortDescriptor descriptor(keyPath, ascending);
    descriptor.m_comparator = Comparator::localizedCaseInsensitive;
    return descriptor;
}

SortDescriptor SortDescriptor::custom(const QString& keyPath, bool ascending, Comparison comparison) {
    SortDescriptor descriptor(keyPath, ascending);
    descriptor.m_comparator = Comparator::custom;
    descriptor.m_comparison = std::move(comparison);
    return descriptor;
}

void SortDescriptor::sort(QList<ManagedObject*>& objects, const QList<SortDescriptor>& descriptors) {
    if (descriptors.isEmpty() || objects.size() < 2)
        return;
    // Rows read along an index often come in order already: for plain keys that is told
    // from the values, without making the keys of the sort.
    OrderCheck check(descriptors);
    for (qsizetype i = 0; i < objects.size() && check.holds(); ++i)
        check.add(objects[i]);
    if (check.holds())
        return;

    // Keys are read once per object; collation keys once per text, and instants once per
    // date when the key holds dates only.
    struct Column {
        std::vector<QVariant> values;
        std::vector<QCollatorSortKey> collationKeys;
        std::vector<qint64> instants;
    };
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Column> columns(size_t(descriptors.size()));
    for (qsizetype d = 0; d < descriptors.size(); ++d) {
        const Expression path = Expression::keyPath(descriptors[d].keyPath());
        Column& column = columns[size_t(d)];
        column.values.reserve(size_t(objects.size()));
        for (ManagedObject* object : std::as_const(objects))
            column.values.push_back(path.evaluate(object));
        if (descriptors[d].comparator() == Comparator::localizedCaseInsensitive) {
            for (const QVariant& value : column.values)
                column.collationKeys.push_back(collator.sortKey(value.toString()));
        } else if (descriptors[d].comparator() == Comparator::plain &&
                   std::all_of(column.values.cbegin(), column.values.cend(), [](const QVariant& value) {
                       return !value.isValid() || value.typeId() == QMetaType::QDateTime;
                   })) {
            column.instants.reserve(column.values.size());
            for (const QVariant& value : column.values)
                column.instants.push_back(value.isValid() ? value.toDateTime().toMSecsSinceEpoch() : 0);
        }
    }

    std::vector<qsizetype> order(size_t(objects.size()));
    std::iota(order.begin(), order.end(), 0);
    auto before = [&](qsizetype a, qsizetype b) {
        for (qsizetype d = 0; d < descriptors.size(); ++d) {
            const SortDescriptor& descriptor = descriptors[d];
            const Column& column = columns[size_t(d)];
            const QVariant& x = column.values[size_t(a)];
            const QVariant& y = column.values[size_t(b)];
            int result = 0;
            if (!x.isValid() || !y.isValid()) {
                result = x.isValid() == y.isValid() ? 0 : (x.isValid() ? 1 : -1);
            } else if (descriptor.m_comparator == Comparator::localizedCaseInsensitive &&
                       x.typeId() == QMetaType::QString && y.typeId() == QMetaType::QString) {
                result = column.collationKeys[size_t(a)].compare(column.collationKeys[size_t(b)]);
            } else if (!column.instants.empty()) {
                const qint64 u = column.instants[size_t(a)];
                const qint64 v = column.instants[size_t(b)];
                result = u < v ? -1 : (u > v ? 1 : 0);
            } else if (descriptor.m_comparator == Comparator::custom) {
                result = descriptor.m_comparison(x, y);
            } else {
                result = ValueCoding::compare(x, y).value_or(0);
            }
            if (result != 0)
                return descriptor.m_ascending ? result < 0 : result > 0;
        }
        return false;
    };
    // Rows read along an index often come in order already: then nothing moves.
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    std::stable_sort(order.begin(), order.end(), before);
    QList<ManagedObject*> sorted;
    sorted.reserve(objects.size());
    for (qsizetype i : order)
        sorted.append(objects[i]);
    objects = sorted;
}

SortDescriptor::OrderCheck::OrderCheck(const QList<SortDescriptor>& descriptors)
    : m_descriptors(descriptors), m_properties(size_t(descriptors.size())),
      m_previous(size_t(descriptors.size())), m_current(size_t(descriptors.size())) {
    for (const SortDescriptor& descriptor : descriptors) {
        if (descriptor.comparator() != Comparator::plain)
            m_holds = false;
    }
}

void SortDescriptor::OrderCheck::add(const ManagedObject* object) {
    if (!m_holds)
        return;
    const size_t count = m_properties.size();
    if (&object->entity() != m_entity) {
        m_entity = &object->entity();
        for (size_t d = 0; d < count; ++d) {
            m_properties[d] = m_entity->indexOf(m_descriptors[qsizetype(d)].keyPath());
            if (m_properties[d] < 0 || !m_entity->properties()[size_t(m_properties[d])].isAttribute()) {
                m_holds = false;
                return;
            }
        }
    }
    for (size_t d = 0; d < count; ++d)
        m_current[d] = keyOf(object->attributeAt(m_properties[d]));
    for (size_t d = 0; d < count && m_started; ++d) {
        const std::optional<int> result = compare(m_previous[d], m_current[d]);
        if (result != 0) {
            m_holds = result && (m_descriptors[qsizetype(d)].ascending() ? *result < 0 : *result > 0);
            break;
        }
    }
    std::swap(m_previous, m_current);
    m_started = true;
}

SortDescriptor::OrderCheck::Key SortDescriptor::OrderCheck::keyOf(const QVariant& value) {
    // Read in place: a conversion through QVariant would copy the value first.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime:
        return {Key::Kind::instant, static_cast<const QDateTime*>(value.constData())->toMSecsSinceEpoch()};
    case QMetaType::LongLong:
        return {Key::Kind::integer, *static_cast<const qlonglong*>(value.constData())};
    default:
        return {Key::Kind::other, 0, &value};
    }
}

// As the sort's plain order: NULL before every value, the others as ValueCoding compares
// them, which orders two dates or two whole numbers by their number. None for a date or a
// whole number against a value of another kind: that is left to the sort.
std::optional<int> SortDescriptor::OrderCheck::compare(const Key& x, const Key& y) {
    if (x.kind == Key::Kind::null || y.kind == Key::Kind::null)
        return x.kind == y.kind ? 0 : (x.kind == Key::Kind::null ? -1 : 1);
    if (x.kind == Key::Kind::other && y.kind == Key::Kind::other)
        return ValueCoding::compare(*x.value, *y.value).value_or(0);
    if (x.kind != y.kind)
        return std::nullopt;
    return x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
}
