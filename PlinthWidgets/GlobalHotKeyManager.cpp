#include "PlinthWidgets/GlobalHotKeyManager.h"

#include "Plinth/Logger.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace {

// Returns once the server has handled every request sent before: a combination let go is free
// for other programs by then, which a mere flush does not promise.
void waitForServer(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

struct Registration {
    xcb_keycode_t keycode;
    uint16_t modifiers;
    quint32 id;
};

// Lock keys the user may have on; a grab must not depend on them.
constexpr uint16_t kIgnoredModifiers[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

uint16_t xModifiers(quint32 modifiers) {
    uint16_t mask = 0;
    if (modifiers & GlobalHotKeyManager::shiftKey)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & GlobalHotKeyManager::controlKey)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & GlobalHotKeyManager::optionKey)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & GlobalHotKeyManager::commandKey)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

xkb_keysym_t keysymOf(quint32 key) {
    struct Named {
        Qt::Key key;
        const char* name;
    };
    static const Named named[] = {
        {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"},        {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "KP_Enter"}, {Qt::Key_Insert, "Insert"},
        {Qt::Key_Delete, "Delete"}, {Qt::Key_Pause, "Pause"},    {Qt::Key_Print, "Print"},
        {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"},        {Qt::Key_Left, "Left"},
        {Qt::Key_Up, "Up"},         {Qt::Key_Right, "Right"},    {Qt::Key_Down, "Down"},
        {Qt::Key_PageUp, "Prior"},  {Qt::Key_PageDown, "Next"},  {Qt::Key_Space, "space"},
    };
    for (const Named& entry : named) {
        if (quint32(entry.key) == key)
            return xkb_keysym_from_name(entry.name, XKB_KEYSYM_NO_FLAGS);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return xkb_keysym_from_name(QByteArray("F" + QByteArray::number(key - Qt::Key_F1 + 1)).constData(),
                                    XKB_KEYSYM_NO_FLAGS);
    // Printable keys are their (upper-case) character; the key symbol is the lower-case one.
    if (key < 0x01000000)
        return xkb_utf32_to_keysym(QChar::toLower(char32_t(key)));
    return XKB_KEY_NoSymbol;
}

} // namespace

struct GlobalHotKeyManager::Private {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* symbols = nullptr;
    QSocketNotifier* notifier = nullptr;
    QList<Registration> registered;
    // The numbers of the combinations whose key is down, by key: the release fires them
    // whatever modifiers are still held by then.
    QHash<xcb_keycode_t, QList<quint32>> held;

    ~Private() {
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }
};

GlobalHotKeyManager::GlobalHotKeyManager(QObject* parent)
    : GlobalHotKeyManager(QGuiApplication::platformName() == QLatin1String("xcb") ? qgetenv("DISPLAY")
                                                                                  : QByteArray(),
                          parent) {}

GlobalHotKeyManager::GlobalHotKeyManager(const QByteArray& displayName, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    if (displayName.isEmpty())
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        LOG_TO_FILE(QStringLiteral("Global hot keys unavailable: cannot reach the X display"));
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    d->connection = connection;
    d->root = screens.data->root;
    d->symbols = xcb_key_symbols_alloc(connection);
    d->notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, &GlobalHotKeyManager::readEvents);
}

GlobalHotKeyManager::~GlobalHotKeyManager() = default;

bool GlobalHotKeyManager::isAvailable() const {
    return d->connection != nullptr;
}

int GlobalHotKeyManager::registeredHotkeyCount() const {
    return int(d->registered.size());
}

bool GlobalHotKeyManager::registerHotkey(quint32 keyCode, quint32 modifiers, quint32 id) {
    if (!d->connection)
        return false;
    const xkb_keysym_t keysym = keysymOf(keyCode);
    xcb_keycode_t* keycodes =
        keysym == XKB_KEY_NoSymbol ? nullptr : xcb_key_symbols_get_keycode(d->symbols, keysym);
    if (!keycodes || keycodes[0] == XCB_NO_SYMBOL) {
        std::free(keycodes);
        return false;
    }
    const xcb_keycode_t keycode = keycodes[0];
    std::free(keycodes);
    const uint16_t mask = xModifiers(modifiers);

    bool refused = false;
    for (const uint16_t ignored : kIgnoredModifiers) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            d->connection, 1, d->root, mask | ignored, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(d->connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Another program holds the combination: take back what was grabbed.
        for (const uint16_t ignored : kIgnoredModifiers)
            xcb_ungrab_key(d->connection, keycode, d->root, mask | ignored);
        waitForServer(d->connection);
        return false;
    }
    d->registered.append({keycode, mask, id});
    return true;
}

void GlobalHotKeyManager::unregisterAllHotkeys() {
    if (!d->connection)
        return;
    for (const Registration& registration : std::as_const(d->registered)) {
        for (const uint16_t ignored : kIgnoredModifiers)
            xcb_ungrab_key(d->connection, registration.keycode, d->root, registration.modifiers | ignored);
    }
    waitForServer(d->connection);
    d->registered.clear();
    d->held.clear();
}

void GlobalHotKeyManager::readEvents() {
    QList<xcb_generic_event_t*> events;
    while (xcb_generic_event_t* event = xcb_poll_for_event(d->connection))
        events.append(event);
    for (qsizetype i = 0; i < events.size(); ++i) {
        const uint8_t type = events.at(i)->response_type & ~0x80;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(events.at(i));
            QList<quint32> ids;
            for (const Registration& registration : std::as_const(d->registered)) {
                if (registration.keycode == press->detail &&
                    registration.modifiers == (press->state & kRelevantModifiers))
                    ids.append(registration.id);
            }
            if (!ids.isEmpty())
                d->held.insert(press->detail, ids);
            continue;
        }
        if (type != XCB_KEY_RELEASE)
            continue;
        const auto* release = reinterpret_cast<xcb_key_release_event_t*>(events.at(i));
        // A held key repeats as a release followed at once by a press: that is no release.
        if (i + 1 < events.size() && (events.at(i + 1)->response_type & ~0x80) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(events.at(i + 1));
            if (press->detail == release->detail && press->time == release->time)
                continue;
        }
        for (const quint32 id : d->held.take(release->detail)) {
            // One turn of the main loop later, and only while the manager lives.
            QTimer::singleShot(0, this, [this, id] {
                if (hotkeyPressedHandler)
                    hotkeyPressedHandler(id);
            });
        }
    }
    for (xcb_generic_event_t* event : events)
        std::free(event);
}
