#include "Vellum/FormButtonSelectionCore.h"

#include <algorithm>

qint64 FormButtonSelectionCore::firstOf(const QSet<qint64>& tags) {
    // The smallest: a set's own order would change from run to run.
    return tags.isEmpty() ? 0 : *std::min_element(tags.begin(), tags.end());
}

void FormButtonSelectionCore::setButtons(const QList<Button>& buttons) {
    m_buttons = buttons;
    m_selectionShown = false;
}

void FormButtonSelectionCore::setSelectedTag(qint64 tag) {
    m_selectedTag = tag;
    if (!m_allowMultipleSelection)
        m_selectedTags = {tag};
    updateButtonStates();
}

void FormButtonSelectionCore::setSelectedTags(const QSet<qint64>& tags) {
    m_selectedTags = tags;
    if (m_allowMultipleSelection)
        m_selectedTag = firstOf(tags);
    updateButtonStates();
}

void FormButtonSelectionCore::setAllowMultipleSelection(bool allow) {
    if (m_allowMultipleSelection && !allow) {
        m_selectedTag = firstOf(m_selectedTags);
        m_selectedTags = {m_selectedTag};
    } else if (!m_allowMultipleSelection && allow) {
        m_selectedTags = {m_selectedTag};
    }
    m_allowMultipleSelection = allow;
    updateButtonStates();
}

std::optional<FormButtonSelectionCore::ButtonState> FormButtonSelectionCore::stateOf(qint64 tag) const {
    if (!m_selectionShown)
        return std::nullopt;
    const bool on = m_selectedTag == -1 ||
                    (m_allowMultipleSelection ? m_selectedTags.contains(tag) : tag == m_selectedTag);
    return ButtonState{on};
}

void FormButtonSelectionCore::clickButton(qint64 tag) {
    if (!enabled())
        return;
    if (!m_allowMultipleSelection) {
        setSelectedTag(tag);
    } else {
        QSet<qint64> tags = m_selectedTags;
        if (!tags.remove(tag))
            tags.insert(tag);
        setSelectedTags(tags);
    }
    reportUserChange();
}
