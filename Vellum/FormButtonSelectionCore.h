#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementButtonSelection.h"

// The selection's rules. In single selection `selectedTags` holds `selectedTag` alone; in
// multiple selection `selectedTag` is the smallest selected tag, 0 when none is.
class FormButtonSelectionCore : public FormBase, public FormElementButtonSelection {
public:
    QList<Button> buttons() const override { return m_buttons; }
    void setButtons(const QList<Button>& buttons) override;
    qint64 selectedTag() const override { return m_selectedTag; }
    void setSelectedTag(qint64 tag) override;
    QSet<qint64> selectedTags() const override { return m_selectedTags; }
    void setSelectedTags(const QSet<qint64>& tags) override;
    bool allowMultipleSelection() const override { return m_allowMultipleSelection; }
    void setAllowMultipleSelection(bool allow) override;

    // What a button shows: none until the selection first changes after the buttons were set.
    struct ButtonState {
        bool on = false;
    };
    std::optional<ButtonState> stateOf(qint64 tag) const;

    // The user clicked the button with this tag.
    void clickButton(qint64 tag);

protected:
    // The buttons show the selection again.
    virtual void updateButtonStates() { m_selectionShown = true; }

private:
    static qint64 firstOf(const QSet<qint64>& tags);

    QList<Button> m_buttons;
    bool m_allowMultipleSelection = false;
    qint64 m_selectedTag = 0;
    QSet<qint64> m_selectedTags;
    bool m_selectionShown = false;
};
