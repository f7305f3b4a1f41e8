#include "Vellum/HotkeyFormatter.h"

#include <QtCore/QHash>

namespace {

const QHash<int, QString>& keySymbols() {
    static const QHash<int, QString> symbols = [] {
        QHash<int, QString> table{
            {Qt::Key_Return, QStringLiteral("↩")},     {Qt::Key_Enter, QStringLiteral("↩")},
            {Qt::Key_Tab, QStringLiteral("⇥")},        {Qt::Key_Space, QStringLiteral("⎵")},
            {Qt::Key_Backspace, QStringLiteral("⌫")},  {Qt::Key_Escape, QStringLiteral("⎋")},
            {Qt::Key_Meta, QStringLiteral("⌘")},       {Qt::Key_Super_L, QStringLiteral("⌘")},
            {Qt::Key_Super_R, QStringLiteral("⌘")},    {Qt::Key_Shift, QStringLiteral("⇧")},
            {Qt::Key_CapsLock, QStringLiteral("⇪")},   {Qt::Key_Alt, QStringLiteral("⌥")},
            {Qt::Key_AltGr, QStringLiteral("⌥")},      {Qt::Key_Control, QStringLiteral("⌃")},
            {Qt::Key_VolumeUp, QStringLiteral("🔊")},   {Qt::Key_VolumeDown, QStringLiteral("🔈")},
            {Qt::Key_VolumeMute, QStringLiteral("🔇")}, {Qt::Key_Delete, QStringLiteral("⌦")},
            {Qt::Key_Home, QStringLiteral("↖")},       {Qt::Key_End, QStringLiteral("↘")},
            {Qt::Key_PageUp, QStringLiteral("⇞")},     {Qt::Key_PageDown, QStringLiteral("⇟")},
            {Qt::Key_Left, QStringLiteral("←")},       {Qt::Key_Right, QStringLiteral("→")},
            {Qt::Key_Down, QStringLiteral("↓")},       {Qt::Key_Up, QStringLiteral("↑")},
        };
        for (int n = 1; n <= 20; ++n)
            table.insert(Qt::Key_F1 + n - 1, QStringLiteral("F%1").arg(n));
        return table;
    }();
    return symbols;
}

} // namespace

QString HotkeyFormatter::string(int keyCode, int modifier) {
    QString text;
    if (modifier >= 0) {
        if (modifier & controlKey)
            text += QStringLiteral("⌃");
        if (modifier & optionKey)
            text += QStringLiteral("⌥");
        if (modifier & shiftKey)
            text += QStringLiteral("⇧");
        if (modifier & commandKey)
            text += QStringLiteral("⌘");
    }
    if (keyCode < 0)
        return text;
    if (const auto symbol = keySymbols().constFind(keyCode); symbol != keySymbols().constEnd())
        return text + *symbol;
    // Qt names printable keys by their upper-case Latin-1 character.
    if (keyCode > 0x20 && keyCode <= 0xFF)
        return text + QChar(keyCode).toLower();
    return text + QStringLiteral("???");
}

bool HotkeyFormatter::isFunctionKey(int keyCode) {
    return (keyCode >= Qt::Key_F1 && keyCode <= Qt::Key_F35) ||
           (keyCode >= Qt::Key_Home && keyCode <= Qt::Key_PageDown) || keyCode == Qt::Key_Delete ||
           keyCode == Qt::Key_Insert || keyCode == Qt::Key_Help;
}

int HotkeyFormatter::modifierOfKey(int keyCode) {
    switch (keyCode) {
    case Qt::Key_Control:
        return controlKey;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return optionKey;
    case Qt::Key_Shift:
        return shiftKey;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return commandKey;
    default:
        return 0;
    }
}
