#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementDropDown.h"

// A drop-down: the entries, the choice and the title the closed control shows.
class FormDropDownCore : public FormBase, public FormElementDropDown {
public:
    std::optional<qsizetype> selectedIndex() const override { return m_selectedIndex; }
    void setSelectedIndex(std::optional<qsizetype> index) override;
    std::optional<QString> selectedName() const override;
    std::optional<QString> selectedValue() const override;
    void setSelectedValue(const std::optional<QString>& value) override;
    std::optional<qint64> selectedIntValue() const override;
    void setSelectedIntValue(std::optional<qint64> value) override;
    qsizetype numberOfItems() const override { return m_items.size(); }
    QList<FormItem> items() const override { return m_items; }
    void setItems(const QList<FormItem>& items) override { m_items = items; }
    std::optional<FormItem> item(qsizetype index) const override;
    std::optional<qsizetype> index(const FormItem& item) const override;
    void addSeparator() override { m_items.append(FormItem::separator()); }
    void addItem(const FormItem& item) override { m_items.append(item); }
    void prependItem(const FormItem& item) override { m_items.prepend(item); }
    void removeAllItems() override { m_items.clear(); }

    // The closed control's text: the chosen entry's name when the choice was last set.
    QString title() const { return m_title; }

    // The user chose the entry at `index` in the list (also the one already chosen).
    void choose(qsizetype index);

protected:
    // The control shows `title()` again.
    virtual void refreshTitle() {}

private:
    void setChoice(std::optional<qsizetype> index);

    QList<FormItem> m_items;
    std::optional<qsizetype> m_selectedIndex;
    QString m_title;
};
