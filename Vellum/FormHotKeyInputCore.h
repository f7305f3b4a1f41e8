#pragma once

#include "Vellum/FormBase.h"

// Records a keyboard shortcut: a click (or, after Tab, Space) starts recording; a key pressed
// with Ctrl, Alt, Shift or Super (or a function key alone) is taken and ends it. While it holds
// a shortcut the field cannot record until the user deletes the shortcut.
class FormHotKeyInputCore : public FormBase {
public:
    // A key event while recording: the key (a Qt::Key) and the modifiers held, as stored masks.
    struct KeyEvent {
        enum class Type { keyDown, keyUp, modifiersChanged };
        Type type = Type::keyDown;
        int keyCode = -1;
        int modifiers = 0;
    };

    QString placeholderString() const { return m_placeholderString; }
    virtual void setPlaceholderString(const QString& placeholder) { m_placeholderString = placeholder; }
    int keyCode() const { return m_keyCode; }
    void setKeyCode(int keyCode);
    int modifier() const { return m_modifier; }
    void setModifier(int modifier);

    bool hasHotkey() const { return m_keyCode >= 0 || m_modifier >= 0; }
    bool isRecording() const { return m_isRecording; }
    // What the field shows: the shortcut; empty while recording.
    QString displayText() const { return m_displayText; }

    // The field took the focus or began editing; refused (false) while it holds a shortcut.
    bool beginRecording();
    // Editing ended in another way (the focus went elsewhere).
    void endRecording();
    // A key event while recording; answers whether it was consumed (all are, while recording).
    bool handleKeyEvent(const KeyEvent& event);
    // The user clicked the delete button.
    void deleteHotkey();

protected:
    // The field shows `displayText()`, its editability and the delete button again.
    virtual void updateDisplay() {}

private:
    void setRecording(bool recording);
    void refresh();

    QString m_placeholderString;
    int m_keyCode = -1;
    int m_modifier = -1;
    bool m_isRecording = false;
    QString m_displayText;
};
