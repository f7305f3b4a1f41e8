#include "app/Classes/projects/ProjectsClipboard.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/AData.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QSet>

#include <algorithm>

namespace {

const QString kIdentifiersType = QLatin1String(ProjectsClipboard::identifiersType);
const QString kBillableItemsType = QLatin1String(BillableItems::mimeType);

// The live outline objects of the identifiers, in the identifiers' order.
QList<AData*> objectsWithIdentifiers(DataModel& model, const QStringList& identifiers) {
    ObjectContext* context = model.coreDataCoordinator().viewContext();
    if (!context || identifiers.isEmpty())
        return {};
    QHash<QString, AData*> byIdentifier;
    for (AData* object : fetch<AData>(*context, identifiers)) {
        if (!object->isDeleted())
            byIdentifier.insert(object->uniqueID(), object);
    }
    QList<AData*> objects;
    for (const QString& identifier : identifiers) {
        if (AData* object = byIdentifier.value(identifier); object && !objects.contains(object))
            objects.append(object);
    }
    return objects;
}

// Offers the billable items among its formats and makes them when a program first reads
// them: a copy of many records stays quick, and nobody pays for what nobody pastes.
class ProjectsMimeData : public QMimeData {
public:
    ProjectsMimeData(DataModel& model, std::weak_ptr<bool> alive, QStringList identifiers)
        : m_model(model), m_alive(std::move(alive)), m_identifiers(std::move(identifiers)) {}

    QStringList formats() const override {
        QStringList list = QMimeData::formats();
        if (!list.contains(kBillableItemsType))
            list.append(kBillableItemsType);
        return list;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        if (type != kBillableItemsType)
            return QMimeData::retrieveData(type, preferred);
        if (!m_billableItems)
            m_billableItems = makeBillableItems();
        return *m_billableItems;
    }

private:
    QByteArray makeBillableItems() const {
        if (m_alive.expired())
            return BillableItems::propertyList({});
        return BillableItems::propertyList(
            BillableItems::records(m_model, objectsWithIdentifiers(m_model, m_identifiers)));
    }

    DataModel& m_model;
    std::weak_ptr<bool> m_alive;
    QStringList m_identifiers;
    mutable std::optional<QByteArray> m_billableItems;
};

bool isReadableIdentifier(const QString& identifier) {
    return !identifier.isEmpty() && identifier.size() <= ProjectsClipboard::maximumIdentifierLength &&
           std::none_of(identifier.begin(), identifier.end(),
                        [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

} // namespace

ProjectsClipboard::ProjectsClipboard(DataModel& model) : m_model(model) {}

ProjectsClipboard::~ProjectsClipboard() = default;

QMimeData* ProjectsClipboard::mimeData(const QList<AData*>& objects) const {
    QStringList identifiers;
    QStringList names;
    for (const AData* object : objects) {
        if (!object->uniqueID().isEmpty())
            identifiers.append(object->uniqueID());
        if (object->value(QStringLiteral("name")).isValid())
            names.append(object->name());
    }
    auto* content = new ProjectsMimeData(m_model, m_alive, identifiers);
    content->setData(kIdentifiersType, identifiers.join(QLatin1Char(',')).toUtf8());
    content->setText(names.join(QLatin1Char('\t')));
    return content;
}

bool ProjectsClipboard::holdsIdentifiers(const QMimeData* content) {
    return content && content->hasFormat(kIdentifiersType);
}

std::optional<QStringList> ProjectsClipboard::identifiers(const QMimeData* content) {
    if (!holdsIdentifiers(content))
        return std::nullopt;
    const QByteArray text = content->data(kIdentifiersType);
    if (text.size() > maximumIdentifiersSize)
        return std::nullopt;
    QStringList identifiers;
    for (const QString& identifier : QString::fromUtf8(text).split(QLatin1Char(','))) {
        if (isReadableIdentifier(identifier))
            identifiers.append(identifier);
    }
    return identifiers;
}

std::optional<QList<AData*>> ProjectsClipboard::pastedObjects(const QMimeData* content) const {
    const std::optional<QStringList> read = identifiers(content);
    if (!read)
        return std::nullopt;
    return objectsWithIdentifiers(m_model, *read);
}
