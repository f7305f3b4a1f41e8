#include "app/Classes/plugins/JavaScriptBridgeObject.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/JavaScript/JavaScriptBridge.h"

#include <algorithm>

namespace {

constexpr double kCleanupSaveDelay = 1.0;

Predicate markedPredicate() {
    return Predicate::compare(QStringLiteral("revision"), Predicate::Operator::equal,
                              JavaScriptBridgeObject::orphanRevision);
}

} // namespace

QString JavaScriptBridgeObject::creationIdentifier(const QString& text) {
    const bool hasLetter = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (hasLetter && !text.contains(QLatin1String("undefined")) && !text.contains(QLatin1String("null")))
        return text;
    return newUniqueIdentifier();
}

SourceType JavaScriptBridgeObject::creationSource(const TeamSession& session) {
    return session.signedIn() == TeamSession::SignedIn::administrator ? SourceType::team : SourceType::local;
}

bool JavaScriptBridgeObject::teamAllows(DataModel& model, const ManagedObject* object, Right right) {
    return AccessRights::isLocal(object) || creationSource(model.teamSession()) == SourceType::team ||
           right(object);
}

QString JavaScriptBridgeObject::refusal() {
    return QStringLiteral("You may not change this object.");
}

void JavaScriptBridgeObject::refreshOrphanMark(ManagedObject* object) {
    bool orphan = false;
    if (auto* task = dynamic_cast<ATask*>(object))
        orphan = !task->relatedTask() && !task->relatedProject();
    else if (auto* record = dynamic_cast<ATaskRecord*>(object))
        orphan = !record->relatedTask() && !dynamic_cast<NonWorkingRecord*>(record);
    else
        return;
    object->setValue(QStringLiteral("revision"), orphan ? orphanRevision : 0);
}

void JavaScriptBridgeObject::deleteMarkedObjects(DataModel& model) {
    ObjectContext* context = model.coreDataCoordinator().context();
    if (!context)
        return;
    const QList<ManagedObject*> data =
        fetch(*context, AData::entityName(), markedPredicate(), std::nullopt, std::nullopt);
    for (ManagedObject* object : data) {
        // A marked task may already have gone with a marked parent.
        if (!object->isDeleted())
            context->deleteObject(object);
    }
    const QList<ATaskRecord*> records =
        fetch<ATaskRecord>(*context, markedPredicate(), std::nullopt, std::nullopt);
    model.deleteRecords(records, true);
    if (!data.isEmpty() || !records.isEmpty())
        model.coreDataCoordinator().save(kCleanupSaveDelay);
}

JavaScriptBridgeObject::JavaScriptBridgeObject(DataModel& model, ManagedObject* object)
    : m_model(model), m_object(object) {}

bool JavaScriptBridgeObject::mayChange(Right right) const {
    if (teamAllows(m_model, m_object, right))
        return true;
    JavaScriptBridge::throwError(refusal());
    return false;
}

ObjectContext* JavaScriptBridgeObject::context() const {
    return m_model.coreDataCoordinator().context();
}

QString JavaScriptBridgeObject::uniqueID() const {
    return m_object->value(QStringLiteral("uniqueID")).toString();
}

void JavaScriptBridgeObject::setUniqueID(const QVariant& identifier) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    m_object->setValue(QStringLiteral("uniqueID"),
                       identifier.typeId() == QMetaType::Nullptr || !identifier.isValid()
                           ? QString()
                           : identifier.toString());
}

void JavaScriptBridgeObject::deleteObject() {
    if (!mayChange(&AccessRights::canDelete))
        return;
    if (auto* record = dynamic_cast<ATaskRecord*>(m_object)) {
        m_model.deleteRecords({record}, true);
        return;
    }
    if (ObjectContext* own = context(); own && !m_object->isDeleted())
        own->deleteObject(m_object);
}

void JavaScriptBridgeObject::assignParent(const QString& key, const QString& entityName, QObject* parent,
                                          Right targetRight) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    ManagedObject* target = nullptr;
    auto* wrapper = qobject_cast<JavaScriptBridgeObject*>(parent);
    if (ObjectContext* own = context(); wrapper && own)
        target = fetch(*own, entityName, wrapper->uniqueID());
    // The new parent changes too: a member adds nothing to a team project or category.
    if (target && targetRight && !teamAllows(m_model, target, targetRight)) {
        JavaScriptBridge::throwError(refusal());
        return;
    }
    m_object->setToOne(key, target);
    refreshOrphanMark(m_object);
}

ManagedObject* JavaScriptBridgeObject::relatedObject(const QString& key) const {
    return m_object->toOne(key);
}

JavaScriptBridgeClass::JavaScriptBridgeClass(DataModel& model, SourceType source, QString entityName,
                                             Make make, Wrap wrap)
    : m_model(model), m_source(source), m_entityName(std::move(entityName)), m_make(std::move(make)),
      m_wrap(std::move(wrap)) {}

QObject* JavaScriptBridgeClass::create(const QString& identifier) {
    ManagedObject* object = m_make(m_model, JavaScriptBridgeObject::creationIdentifier(identifier), m_source);
    return object ? m_wrap(m_model, object) : nullptr;
}

QObject* JavaScriptBridgeClass::fromID(const QString& identifier) {
    ObjectContext* context = m_model.coreDataCoordinator().context();
    ManagedObject* object = context ? fetch(*context, m_entityName, identifier) : nullptr;
    return object ? m_wrap(m_model, object) : nullptr;
}
