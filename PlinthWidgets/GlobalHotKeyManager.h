#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>

#include <functional>
#include <memory>

// System-wide hot keys: a key with modifiers, registered under a number, reports that
// number on the main thread when the combination is released, whichever application is in
// front. It grabs keys on the X server where the session runs on X11; elsewhere (Wayland)
// it is unavailable and registers nothing, and the desktop's own shortcut settings call
// the program's commands instead.
//
// Keys are Qt::Key values; modifiers are the stored masks below, joined by bitwise or.
class GlobalHotKeyManager : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 commandKey = 0x0100; // the Super (logo) key
    static constexpr quint32 shiftKey = 0x0200;
    static constexpr quint32 optionKey = 0x0800; // Alt
    static constexpr quint32 controlKey = 0x1000;

    // On the application's own X display, when it runs on X11.
    explicit GlobalHotKeyManager(QObject* parent = nullptr);
    // On the X display of that name.
    explicit GlobalHotKeyManager(const QByteArray& displayName, QObject* parent = nullptr);
    ~GlobalHotKeyManager() override;

    bool isAvailable() const;

    std::function<void(quint32 id)> hotkeyPressedHandler;

    // False when the key is unknown, the combination is taken by another program, or hot
    // keys are unavailable; nothing is recorded then.
    bool registerHotkey(quint32 keyCode, quint32 modifiers, quint32 id);
    void unregisterAllHotkeys();
    int registeredHotkeyCount() const;

private:
    struct Private;
    void readEvents();
    std::unique_ptr<Private> d;
};
