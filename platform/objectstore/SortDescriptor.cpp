#include "platform/objectstore/SortDescriptor.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/ValueCoding.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <numeric>

namespace {

// The plain order of two values: NULL before every value.
int comparePlain(const QVariant& x, const QVariant& y) {
    if (!x.isValid() || !y.isValid())
        return x.isValid() == y.isValid() ? 0 : (x.isValid() ? 1 : -1);
    return ValueCoding::compare(x, y).value_or(0);
}

// Whether the objects are in the order of plain descriptors of attributes already, told
// from their values alone; false for other descriptors and for objects without such an
// attribute.
bool inPlainOrder(const QList<ManagedObject*>& objects, const QList<SortDescriptor>& descriptors) {
    const qsizetype count = descriptors.size();
    for (const SortDescriptor& descriptor : descriptors) {
        if (descriptor.comparator() != SortDescriptor::Comparator::plain)
            return false;
    }
    const EntityDescription* entity = nullptr;
    QVarLengthArray<int, 4> properties(count);
    QVarLengthArray<QVariant, 4> previous(count);
    QVarLengthArray<QVariant, 4> current(count);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const ManagedObject* object = objects[i];
        if (&object->entity() != entity) {
            entity = &object->entity();
            for (qsizetype d = 0; d < count; ++d) {
                properties[d] = entity->indexOf(descriptors[d].keyPath());
                if (properties[d] < 0 || !entity->properties()[size_t(properties[d])].isAttribute())
                    return false;
            }
        }
        for (qsizetype d = 0; d < count; ++d)
            current[d] = object->valueAt(properties[d]);
        for (qsizetype d = 0; i > 0 && d < count; ++d) {
            const int result = comparePlain(previous[d], current[d]);
            if (result != 0) {
                if (descriptors[d].ascending() ? result > 0 : result < 0)
                    return false;
                break;
            }
        }
        std::swap(previous, current);
    }
    return true;
}

} // namespace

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
    if (inPlainOrder(objects, descriptors))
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
