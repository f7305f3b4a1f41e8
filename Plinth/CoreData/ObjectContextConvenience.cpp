#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "platform/objectstore/ObjectModel.h"
#include "Plinth/Logger.h"

#include <algorithm>

namespace {

Predicate uniqueIDEquals(const QString& uniqueIdentifier) {
    return Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal, uniqueIdentifier);
}

} // namespace

ManagedObject* createNewEntity(ObjectContext& context, const QString& entityName) {
    ManagedObject* object = context.insertObject(entityName);
    Q_ASSERT_X(object, "createNewEntity", qPrintable(entityName));
    return object;
}

void deleteEntity(ObjectContext& context, ManagedObject* entity) {
    context.deleteObject(entity);
}

int count(ObjectContext& context, const QString& entityName, const std::optional<Predicate>& predicate) {
    if (!context.model().entity(entityName))
        return 0;
    FetchRequest request(entityName);
    request.predicate = predicate;
    StoreError error;
    const int total = context.count(request, &error);
    return error.isError() ? 0 : total;
}

QList<ManagedObject*> fetch(ObjectContext& context, const FetchRequest& request) {
    QList<ManagedObject*> result;
    context.performAndWait([&] {
        StoreError error;
        result = context.fetch(request, &error);
        if (error.isError())
            result.clear();
    });
    return result;
}

QList<ManagedObject*> fetch(ObjectContext& context, const QString& entityName,
                            const std::optional<Predicate>& predicate,
                            const std::optional<QList<SortDescriptor>>& sortDescriptors,
                            std::optional<int> fetchLimit) {
    if (!context.model().entity(entityName))
        return {};
    FetchRequest request(entityName);
    request.predicate = predicate;
    if (sortDescriptors)
        request.sortDescriptors = *sortDescriptors;
    if (fetchLimit)
        request.fetchLimit = *fetchLimit;
    return fetch(context, request);
}

QList<ManagedObject*> fetch(ObjectContext& context, const QString& entityName, const Predicate& predicate,
                            std::optional<int> fetchLimit) {
    return fetch(context, entityName, predicate, std::nullopt, fetchLimit);
}

ManagedObject* fetch(ObjectContext& context, const QString& entityName, const QString& uniqueIdentifier) {
    const QList<ManagedObject*> objects = fetch(context, entityName, uniqueIDEquals(uniqueIdentifier), 1);
    return objects.isEmpty() ? nullptr : objects.first();
}

ManagedObject* fetchSingleton(ObjectContext& context, const QString& entityName, const QString& typeName,
                              const std::optional<QString>& uniqueIdentifier) {
    FetchRequest request(entityName);
    if (uniqueIdentifier)
        request.predicate = uniqueIDEquals(*uniqueIdentifier);
    QList<ManagedObject*> objects = fetch(context, request);
    if (objects.size() == 1)
        return objects.first();
    if (objects.isEmpty()) {
        ManagedObject* object = createNewEntity(context, entityName);
        if (object && uniqueIdentifier)
            object->setValue(QStringLiteral("uniqueID"), *uniqueIdentifier);
        return object;
    }

    // Plain text order of the identity: "…/p10" comes before "…/p9".
    std::sort(objects.begin(), objects.end(), [](ManagedObject* a, ManagedObject* b) {
        return a->uriRepresentation() < b->uriRepresentation();
    });
    const QString identifier = uniqueIdentifier
                                   ? QStringLiteral("Optional(\"") + *uniqueIdentifier + QStringLiteral("\")")
                                   : QStringLiteral("nil");
    LOG_TO_FILE(QStringLiteral("found duplicates for: ") + typeName + QStringLiteral(", ") + identifier +
                QStringLiteral(" deleting"));
    ManagedObject* last = objects.takeLast();
    for (ManagedObject* duplicate : std::as_const(objects))
        deleteEntity(context, duplicate);
    return last;
}
