#include "Vellum/FormDropDownCore.h"

#include <QtCore/QRegularExpression>

void FormDropDownCore::setChoice(std::optional<qsizetype> index) {
    m_selectedIndex = index;
    const std::optional<FormItem> chosen = index ? item(*index) : std::nullopt;
    m_title = chosen ? chosen->name() : QString();
    refreshTitle();
}

void FormDropDownCore::setSelectedIndex(std::optional<qsizetype> index) {
    setChoice(index);
}

std::optional<FormItem> FormDropDownCore::item(qsizetype index) const {
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items.at(index);
}

std::optional<qsizetype> FormDropDownCore::index(const FormItem& item) const {
    const qsizetype found = m_items.indexOf(item);
    return found < 0 ? std::nullopt : std::optional(found);
}

std::optional<QString> FormDropDownCore::selectedName() const {
    const std::optional<FormItem> chosen = m_selectedIndex ? item(*m_selectedIndex) : std::nullopt;
    return chosen ? std::optional(chosen->name()) : std::nullopt;
}

std::optional<QString> FormDropDownCore::selectedValue() const {
    const std::optional<FormItem> chosen = m_selectedIndex ? item(*m_selectedIndex) : std::nullopt;
    return chosen ? std::optional(chosen->value()) : std::nullopt;
}

void FormDropDownCore::setSelectedValue(const std::optional<QString>& value) {
    std::optional<qsizetype> found;
    for (qsizetype i = 0; value && i < m_items.size() && !found; ++i)
        if (m_items.at(i).value() == *value)
            found = i;
    setChoice(found);
}

std::optional<qint64> FormDropDownCore::selectedIntValue() const {
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const std::optional<QString> value = selectedValue();
    if (!value || !wholeNumber.match(*value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value->toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

void FormDropDownCore::setSelectedIntValue(std::optional<qint64> value) {
    setSelectedValue(value ? std::optional(QString::number(*value)) : std::nullopt);
}

void FormDropDownCore::choose(qsizetype index) {
    if (!enabled())
        return;
    setChoice(index);
    reportUserChange();
}
