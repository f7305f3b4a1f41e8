#include "app/Classes/model/ClipboardObjects.h"

#include "app/Classes/model/BillableItems.h"

#include <QtCore/QMimeData>

#include <algorithm>

bool ClipboardObjects::isReadableIdentifier(const QString& identifier) {
    return !identifier.isEmpty() && identifier.size() <= maximumIdentifierLength &&
           std::none_of(identifier.begin(), identifier.end(),
                        [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

QMimeData* ClipboardObjects::withBillableItems(const QList<ATaskRecord*>& records) {
    auto* content = new QMimeData;
    content->setData(QLatin1String(BillableItems::mimeType), BillableItems::propertyList(records));
    return content;
}
