#include "app/Classes/model/ClipboardObjects.h"

#include "app/Classes/model/BillableItems.h"

#include <QtCore/QMimeData>

#include <algorithm>
#include <optional>

namespace {

const QString kBillableItemsType = QLatin1String(BillableItems::mimeType);

class BillableItemsMimeData : public QMimeData {
public:
    BillableItemsMimeData(std::weak_ptr<bool> alive, std::function<QList<ATaskRecord*>()> records)
        : m_alive(std::move(alive)), m_records(std::move(records)) {}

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
            m_billableItems =
                BillableItems::propertyList(m_alive.expired() ? QList<ATaskRecord*>() : m_records());
        return *m_billableItems;
    }

private:
    std::weak_ptr<bool> m_alive;
    std::function<QList<ATaskRecord*>()> m_records;
    mutable std::optional<QByteArray> m_billableItems;
};

} // namespace

bool ClipboardObjects::isReadableIdentifier(const QString& identifier) {
    return !identifier.isEmpty() && identifier.size() <= maximumIdentifierLength &&
           std::none_of(identifier.begin(), identifier.end(),
                        [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

QMimeData* ClipboardObjects::withBillableItems(std::weak_ptr<bool> alive,
                                               std::function<QList<ATaskRecord*>()> records) {
    return new BillableItemsMimeData(std::move(alive), std::move(records));
}
