#include "app/Classes/model/ClipboardObjects.h"

#include "app/Classes/model/BillableItems.h"

#include <QtCore/QMimeData>

#include <algorithm>

bool ClipboardObjects::isReadableIdentifier(const QString& identifier) {
    return !identifier.isEmpty() && identifier.size() <= maximumIdentifierLength &&
           std::none_of(identifier.begin(), identifier.end(),
                        [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

namespace {

// The lines are read when the user copies; their property list, tens of megabytes for a
// large selection, is written when a paste first asks for it.
class BillableItemsContent : public QMimeData {
public:
    explicit BillableItemsContent(BillableLines lines) : m_lines(std::move(lines)) {}

    QStringList formats() const override {
        QStringList formats = QMimeData::formats();
        if (!formats.contains(kType))
            formats.prepend(kType);
        return formats;
    }
    bool hasFormat(const QString& type) const override { return type == kType || QMimeData::hasFormat(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        if (type != kType)
            return QMimeData::retrieveData(type, preferred);
        if (!m_written) {
            m_text = BillableItems::propertyList(m_lines);
            m_written = true;
            m_lines = {};
        }
        return m_text;
    }

private:
    inline static const QString kType = QLatin1String(BillableItems::mimeType);
    mutable BillableLines m_lines;
    mutable QByteArray m_text;
    mutable bool m_written = false;
};

} // namespace

QMimeData* ClipboardObjects::withBillableItems(BillableLines lines) {
    return new BillableItemsContent(std::move(lines));
}
