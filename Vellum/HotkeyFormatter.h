#pragma once

#include <QtCore/QString>

// A keyboard shortcut as text: the held modifiers as "⌃⌥⇧⌘" (Ctrl, Alt, Shift, Super), then
// the key. Keys are Qt::Key values; modifiers are the stored masks of the global hot keys.
namespace HotkeyFormatter {

constexpr int commandKey = 0x0100; // Super
constexpr int shiftKey = 0x0200;
constexpr int optionKey = 0x0800; // Alt
constexpr int controlKey = 0x1000;

// A modifier of −1 shows no modifier symbols; a key code of −1 shows no key. Letters show in
// lower case; a key without a symbol or a character shows as "???".
QString string(int keyCode, int modifier);
// Function keys, arrows and the navigation block: taken without any modifier.
bool isFunctionKey(int keyCode);
// The mask a modifier key (Shift, Ctrl, Alt, Super) stands for; 0 for any other key.
int modifierOfKey(int keyCode);

} // namespace HotkeyFormatter
