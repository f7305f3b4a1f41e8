#include "app/Classes/projects/ProjectsClipboard.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/ClipboardObjects.h"
#include "app/Classes/model/entities/AData.h"

#include <QtCore/QMimeData>

namespace {

const QString kIdentifiersType = QLatin1String(ProjectsClipboard::identifiersType);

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
    QMimeData* content = ClipboardObjects::withBillableItems(BillableItems::lines(m_model, objects));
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
        if (ClipboardObjects::isReadableIdentifier(identifier))
            identifiers.append(identifier);
    }
    return identifiers;
}

std::optional<QList<AData*>> ProjectsClipboard::pastedObjects(const QMimeData* content) const {
    const std::optional<QStringList> read = identifiers(content);
    if (!read)
        return std::nullopt;
    return ClipboardObjects::liveObjects<AData>(m_model, *read);
}
