#pragma once

#include "Vellum/FormElement.h"
#include "Vellum/FormItem.h"

#include <QtCore/QList>

#include <optional>

// One entry picked from a list. The choice is an index into the entries; it is read and set
// as that index, as the entry's value text, as an integer value or read by name. Changing the
// entries leaves the choice and the shown title as they are until the choice is set again.
class FormElementDropDown : public virtual FormElement {
public:
    // Any number is stored; only 0 up to the number of entries − 1 chooses an entry.
    virtual std::optional<qsizetype> selectedIndex() const = 0;
    virtual void setSelectedIndex(std::optional<qsizetype> index) = 0;
    virtual std::optional<QString> selectedName() const = 0;
    virtual std::optional<QString> selectedValue() const = 0;
    // Chooses the first entry with this value; none when no entry has it.
    virtual void setSelectedValue(const std::optional<QString>& value) = 0;
    // The chosen value when it is a whole decimal number ("+5", "-3") that fits 64 bits.
    virtual std::optional<qint64> selectedIntValue() const = 0;
    // Chooses the first entry whose value is the number's plain decimal text ("7", not "07").
    virtual void setSelectedIntValue(std::optional<qint64> value) = 0;
    virtual qsizetype numberOfItems() const = 0;
    virtual QList<FormItem> items() const = 0;
    virtual void setItems(const QList<FormItem>& items) = 0;
    virtual std::optional<FormItem> item(qsizetype index) const = 0;
    virtual std::optional<qsizetype> index(const FormItem& item) const = 0;
    virtual void addSeparator() = 0;
    virtual void addItem(const FormItem& item) = 0;
    virtual void prependItem(const FormItem& item) = 0;
    virtual void removeAllItems() = 0;
};
