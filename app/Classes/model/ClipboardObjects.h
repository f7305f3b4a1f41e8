#pragma once

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

class QMimeData;

// What the projects' and the records' share of the clipboard have in common: the objects
// that pasted identifiers name, and the billable items a copy offers the invoicing
// application.
namespace ClipboardObjects {

// Longer identifiers are none of ours.
constexpr qsizetype maximumIdentifierLength = 256;

// Not empty, not longer than the maximum, without spaces and unprintable characters.
bool isReadableIdentifier(const QString& identifier);

// The live objects of the identifiers, in the identifiers' order, each once; identifiers of
// objects that are gone, or of another kind, are passed over.
template <class T> QList<T*> liveObjects(DataModel& model, const QStringList& identifiers) {
    ObjectContext* context = model.coreDataCoordinator().viewContext();
    if (!context || identifiers.isEmpty())
        return {};
    QHash<QString, T*> byIdentifier;
    for (T* object : fetch<T>(*context, identifiers)) {
        if (!object->isDeleted())
            byIdentifier.insert(object->uniqueID(), object);
    }
    QList<T*> objects;
    for (const QString& identifier : identifiers) {
        if (T* object = byIdentifier.take(identifier))
            objects.append(object);
    }
    return objects;
}

// Clipboard content that holds the billable items of `lines` among its formats: the
// invoicing application pastes the records as they were copied, also when they were edited
// or deleted since. The caller owns it.
QMimeData* withBillableItems(BillableLines lines);

} // namespace ClipboardObjects
