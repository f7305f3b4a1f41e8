#include "Vellum/FormHotKeyInputCore.h"

#include "Vellum/HotkeyFormatter.h"

void FormHotKeyInputCore::setKeyCode(int keyCode) {
    m_keyCode = keyCode;
    refresh();
}

void FormHotKeyInputCore::setModifier(int modifier) {
    m_modifier = modifier;
    refresh();
}

void FormHotKeyInputCore::refresh() {
    m_displayText = hasHotkey() ? HotkeyFormatter::string(m_keyCode, m_modifier) : QString();
    updateDisplay();
}

void FormHotKeyInputCore::setRecording(bool recording) {
    m_isRecording = recording;
    if (recording) {
        m_keyCode = -1;
        m_modifier = -1;
    }
    refresh();
}

bool FormHotKeyInputCore::beginRecording() {
    if (hasHotkey() || !enabled())
        return false;
    if (!m_isRecording)
        setRecording(true);
    return true;
}

void FormHotKeyInputCore::endRecording() {
    if (m_isRecording)
        setRecording(false);
}

bool FormHotKeyInputCore::handleKeyEvent(const KeyEvent& event) {
    if (!m_isRecording)
        return false;
    constexpr int held = HotkeyFormatter::controlKey | HotkeyFormatter::optionKey |
                         HotkeyFormatter::shiftKey | HotkeyFormatter::commandKey;
    int modifiers = event.modifiers & held;
    bool isKeyDown = event.type == KeyEvent::Type::keyDown;
    // A modifier key itself only changes what is held; its release no longer holds it.
    if (const int own = HotkeyFormatter::modifierOfKey(event.keyCode)) {
        modifiers = event.type == KeyEvent::Type::keyUp ? modifiers & ~own : modifiers | own;
        isKeyDown = false;
    }
    const bool isFunction = isKeyDown && HotkeyFormatter::isFunctionKey(event.keyCode);
    // Escape, or a release with nothing held, ends the recording without a shortcut.
    if (event.keyCode == Qt::Key_Escape || (!isKeyDown && modifiers == 0)) {
        setRecording(false);
        return true;
    }
    // A plain letter is not taken.
    if (isKeyDown && (modifiers != 0 || isFunction)) {
        m_isRecording = false;
        m_modifier = modifiers;
        m_keyCode = event.keyCode;
        refresh();
        reportUserChange();
    }
    return true;
}

void FormHotKeyInputCore::deleteHotkey() {
    if (!enabled())
        return;
    m_keyCode = -1;
    m_modifier = -1;
    refresh();
    reportUserChange();
}
