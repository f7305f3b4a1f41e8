#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// An object read from the store of the previous major version, for the importer: its
// entity, the attributes that have a value, and its relationships to the other objects of
// the same read. Read-only; owned by the PreviousStore that read it.
class PreviousManagedObject {
public:
    virtual ~PreviousManagedObject() = default;

    const QString& entityName() const { return m_entityName; }
    // Dates in UTC; a transformable value as its archive decodes; none when unset.
    QVariant value(const QString& key) const { return m_values.value(key); }
    const QVariantMap& values() const { return m_values; }
    PreviousManagedObject* toOne(const QString& key) const { return m_toOne.value(key); }
    // In the order of the stored keys.
    QList<PreviousManagedObject*> toMany(const QString& key) const { return m_toMany.value(key); }

private:
    friend class PreviousStore;

    QString m_entityName;
    QVariantMap m_values;
    QHash<QString, PreviousManagedObject*> m_toOne;
    QHash<QString, QList<PreviousManagedObject*>> m_toMany;
};

// The classes of the previous model, one per entity, with no behaviour beyond their
// relationships; the entities keep their names ("Project" for PreviousProject).
class PreviousProjectCategory;
class PreviousProject;
class PreviousATask;
class PreviousATaskRecord;

template <class T> QList<T*> previousObjects(const QList<PreviousManagedObject*>& objects) {
    QList<T*> typed;
    for (PreviousManagedObject* object : objects) {
        if (auto* match = dynamic_cast<T*>(object))
            typed.append(match);
    }
    return typed;
}

class PreviousAData : public PreviousManagedObject {};

class PreviousProject : public PreviousAData {
public:
    PreviousProjectCategory* category() const;
    QList<PreviousATask*> tasks() const {
        return previousObjects<PreviousATask>(toMany(QStringLiteral("tasks")));
    }
};

class PreviousProjectCategory : public PreviousManagedObject {
public:
    QList<PreviousProject*> relatedProjects() const {
        return previousObjects<PreviousProject>(toMany(QStringLiteral("relatedProjects")));
    }
};

class PreviousATask : public PreviousAData {
public:
    PreviousProject* relatedProject() const {
        return dynamic_cast<PreviousProject*>(toOne(QStringLiteral("relatedProject")));
    }
    PreviousATask* relatedTask() const {
        return dynamic_cast<PreviousATask*>(toOne(QStringLiteral("relatedTask")));
    }
    QList<PreviousATask*> subtasks() const {
        return previousObjects<PreviousATask>(toMany(QStringLiteral("subtasks")));
    }
    QList<PreviousATaskRecord*> records() const {
        return previousObjects<PreviousATaskRecord>(toMany(QStringLiteral("records")));
    }
};

inline PreviousProjectCategory* PreviousProject::category() const {
    return dynamic_cast<PreviousProjectCategory*>(toOne(QStringLiteral("category")));
}

class PreviousTimedTask : public PreviousATask {};
class PreviousTimedSubTask : public PreviousTimedTask {};
class PreviousFixedRateTask : public PreviousATask {};
class PreviousFixedRateSubTask : public PreviousFixedRateTask {};
class PreviousMileageTask : public PreviousATask {};

class PreviousATaskRecord : public PreviousManagedObject {
public:
    PreviousATask* relatedTask() const {
        return dynamic_cast<PreviousATask*>(toOne(QStringLiteral("relatedTask")));
    }
};

class PreviousTimedTaskRecord : public PreviousATaskRecord {};
class PreviousFixedRateTaskRecord : public PreviousATaskRecord {};
class PreviousMileageTaskRecord : public PreviousATaskRecord {};

class PreviousPreferences : public PreviousManagedObject {};
class PreviousLocalPreferences : public PreviousManagedObject {};
class PreviousPlugin : public PreviousManagedObject {};
class PreviousTeamCurrentUser : public PreviousManagedObject {};
