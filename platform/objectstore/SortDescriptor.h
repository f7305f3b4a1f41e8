#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <vector>

class EntityDescription;
class ManagedObject;

// One key of a fetch's order. NULL sorts before every value.
class SortDescriptor {
public:
    enum class Comparator { plain, localizedCaseInsensitive, custom };
    // Negative, 0 or positive, like a three-way comparison; called for present values only.
    using Comparison = std::function<int(const QVariant& a, const QVariant& b)>;

    explicit SortDescriptor(const QString& keyPath, bool ascending = true);
    // Texts in the order of the current locale's collation, case ignored.
    static SortDescriptor localizedCaseInsensitive(const QString& keyPath, bool ascending = true);
    static SortDescriptor custom(const QString& keyPath, bool ascending, Comparison comparison);

    const QString& keyPath() const { return m_keyPath; }
    bool ascending() const { return m_ascending; }
    Comparator comparator() const { return m_comparator; }

    // Stable sort of `objects` by the descriptors in turn.
    static void sort(QList<ManagedObject*>& objects, const QList<SortDescriptor>& descriptors);

    // Follows objects one by one and tells whether they come in the order of the
    // descriptors already, from their values as the sort compares them. Told for plain
    // descriptors of attributes only: any other order does not hold.
    class OrderCheck {
    public:
        explicit OrderCheck(const QList<SortDescriptor>& descriptors);
        void add(const ManagedObject* object);
        bool holds() const { return m_holds; }

    private:
        // A value as the order compares it: a date or a whole number by its number. Any
        // other value is pointed at where the object holds it, which outlives the check.
        struct Key {
            enum class Kind { null, instant, integer, other };
            Kind kind = Kind::null;
            qint64 number = 0;
            const QVariant* value = nullptr;
        };
        static Key keyOf(const QVariant& value);
        static std::optional<int> compare(const Key& x, const Key& y);

        QList<SortDescriptor> m_descriptors;
        const EntityDescription* m_entity = nullptr;
        std::vector<int> m_properties;
        std::vector<Key> m_previous;
        std::vector<Key> m_current;
        bool m_started = false;
        bool m_holds = true;
    };

private:
    QString m_keyPath;
    bool m_ascending = true;
    Comparator m_comparator = Comparator::plain;
    Comparison m_comparison;
};
