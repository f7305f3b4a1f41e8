#pragma once

#include "app/Classes/model/previous/PreviousManagedObject.h"

#include <memory>
#include <vector>

struct LegacyEntity;

// Every object of a store file of the previous major version, read at once through the
// read-only adapter of the earlier stores and made into the previous model's classes.
// Reading is all or nothing; the file is never changed.
class PreviousStore {
public:
    // The previous model: its entities with their attributes and to-one relationships.
    static const QList<LegacyEntity>& model();
    // None, with `error` set, when the file cannot be read as a store of the previous model.
    static std::unique_ptr<PreviousStore> read(const QString& path, QString* error = nullptr);

    // In the order of their entity's stored keys.
    const QList<PreviousManagedObject*>& objects() const { return m_objects; }
    template <class T> QList<T*> objects() const { return previousObjects<T>(m_objects); }

private:
    PreviousStore() = default;

    std::vector<std::unique_ptr<PreviousManagedObject>> m_owned;
    QList<PreviousManagedObject*> m_objects;
};
