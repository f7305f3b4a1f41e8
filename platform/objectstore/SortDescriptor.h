#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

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

private:
    QString m_keyPath;
    bool m_ascending = true;
    Comparator m_comparator = Comparator::plain;
    Comparison m_comparison;
};
