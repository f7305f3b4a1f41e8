#pragma once

#include "app/Classes/model/entities/SourceType.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

class DataModel;
class ManagedObject;
class ObjectContext;
class TeamSession;

// The base of the objects through which plug-in scripts read and change the stored data.
// Each wraps one stored object and forwards every read and write to it at the moment of
// the call, in the context of the calling thread; nothing is cached. Tasks and records
// that a script made carry `orphanRevision` until they have a parent, and the clean-up
// after every run deletes whatever still carries it.
class JavaScriptBridgeObject : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 orphanRevision = -999;

    // The identifier of an object a script creates: the script's text when it holds a letter
    // and neither "undefined" nor "null", else a new unique one.
    static QString creationIdentifier(const QString& text);
    // Team objects when a signed-in administrator's script makes them, else local ones.
    static SourceType creationSource(const TeamSession& session);
    // A task without parent task and project, or a record without task (absences aside), is
    // marked with `orphanRevision`; any other task or record gets 0. Others stay as they are.
    static void refreshOrphanMark(ManagedObject* object);
    // Deletes every marked object in the calling thread's context; when there were any,
    // saves 1.0 s later.
    static void deleteMarkedObjects(DataModel& model);

    // One of the rights of `AccessRights`.
    using Right = bool (*)(const ManagedObject* object);
    // Team objects change only as the signed-in member's role allows, as in the window; a
    // script's changes to local objects, and an administrator's to team ones, are its own.
    static bool teamAllows(DataModel& model, const ManagedObject* object, Right right);
    // The message of the script error that a refused change throws.
    static QString refusal();

    ManagedObject* object() const { return m_object; }

protected:
    JavaScriptBridgeObject(DataModel& model, ManagedObject* object);

    DataModel& model() const { return m_model; }
    // Whether the wrapped object may change as `right` says; when not, the script gets an
    // error and the caller must leave the object as it is.
    bool mayChange(Right right) const;
    // The calling thread's context.
    ObjectContext* context() const;

    // The wrapped object's identifier, empty when it has none; null is stored as empty.
    QString uniqueID() const;
    void setUniqueID(const QVariant& identifier);
    // Deletes the wrapped object in the calling thread's context, records through the data
    // model's record deletion; nothing is saved.
    void deleteObject();
    // The object of `entityName` (or an entity below it) that carries `parent`'s identifier,
    // set as the to-one `key`; a parent that is no script object or cannot be found clears
    // the relation. Tasks and records then get their orphan mark. With `targetRight`, a team
    // parent must allow it as well.
    void assignParent(const QString& key, const QString& entityName, QObject* parent,
                      Right targetRight = nullptr);
    // The object the to-one `key` points at, if any.
    ManagedObject* relatedObject(const QString& key) const;

private:
    DataModel& m_model;
    ManagedObject* const m_object;
};

// What scripts see under the name of one of the classes: `create` makes a new stored object
// and `fromID` finds one by its identifier, each handed to the script in a new wrapper.
class JavaScriptBridgeClass : public QObject {
    Q_OBJECT
public:
    using Make =
        std::function<ManagedObject*(DataModel& model, const QString& identifier, SourceType source)>;
    using Wrap = std::function<QObject*(DataModel& model, ManagedObject* object)>;

    JavaScriptBridgeClass(DataModel& model, SourceType source, QString entityName, Make make, Wrap wrap);

    // `T` names its wrapped entity (`Entity`), makes its stored object (`make`) and wraps one.
    template <class T> static JavaScriptBridgeClass* of(DataModel& model, SourceType source) {
        return new JavaScriptBridgeClass(model, source, T::Entity::entityName(), &T::make,
                                         [](DataModel& data, ManagedObject* object) -> QObject* {
                                             return new T(data, static_cast<typename T::Entity*>(object));
                                         });
    }

    Q_INVOKABLE QObject* create(const QString& identifier);
    Q_INVOKABLE QObject* fromID(const QString& identifier);

private:
    DataModel& m_model;
    SourceType m_source;
    QString m_entityName;
    Make m_make;
    Wrap m_wrap;
};
