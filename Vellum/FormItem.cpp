#include "Vellum/FormItem.h"

#include <atomic>

namespace {

// An item's identity only tells items apart within the running program. A count does that;
// a random UUID from the system's source costs more than the rest of an item, and a task list
// makes thousands of items.
QUuid nextItemID() {
    static std::atomic<quint64> count{0};
    const quint64 number = ++count;
    return QUuid(quint32(number >> 32), quint16(number >> 16), quint16(number), 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

FormItem::FormItem(QString name, QString value, bool isEnabled, int indentationLevel,
                   std::optional<RGBColor> color, std::optional<ImageType> image)
    : m_id(nextItemID()), m_name(std::move(name)), m_value(std::move(value)), m_isEnabled(isEnabled),
      m_indentationLevel(indentationLevel), m_color(color), m_image(std::move(image)) {}

FormItem FormItem::withIntValue(QString name, qint64 intValue, bool isEnabled, int indentationLevel,
                                std::optional<RGBColor> color, std::optional<ImageType> image) {
    return FormItem(std::move(name), QString::number(intValue), isEnabled, indentationLevel, color,
                    std::move(image));
}

FormItem FormItem::separator() {
    return FormItem(QString(), QString(), false);
}

bool FormItem::isSeparator() const {
    return !m_isEnabled && m_value.isEmpty() && m_name.isEmpty();
}

bool FormItem::operator==(const FormItem& other) const {
    if (isSeparator() && other.isSeparator())
        return m_id == other.m_id;
    return m_value == other.m_value && m_name == other.m_name;
}
