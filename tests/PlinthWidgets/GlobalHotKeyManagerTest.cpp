#include "PlinthWidgets/GlobalHotKeyManager.h"

#include "support/TestSupport.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {

constexpr xcb_keysym_t kControlL = 0xffe3;
constexpr xcb_keysym_t kShiftL = 0xffe1;
constexpr xcb_keysym_t kF5 = 0xffc2;

// A private X server, and its client connection typing through XTEST.
class TypingXServer : public XServer {
public:
    TypingXServer() {
        if (connection())
            m_symbols = xcb_key_symbols_alloc(connection());
    }
    ~TypingXServer() {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
    }

    void key(xcb_keysym_t keysym, bool press) {
        xcb_connection_t* typist = connection();
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        ASSERT_NE(codes, nullptr);
        xcb_test_fake_input(typist, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_flush(typist);
        std::free(codes);
        // Let the server pass the event on before the next one.
        xcb_discard_reply(typist, xcb_get_input_focus(typist).sequence);
        std::free(xcb_get_input_focus_reply(typist, xcb_get_input_focus(typist), nullptr));
    }
    void type(QList<xcb_keysym_t> modifiers, xcb_keysym_t keysym) {
        for (xcb_keysym_t modifier : modifiers)
            key(modifier, true);
        key(keysym, true);
        key(keysym, false);
        for (xcb_keysym_t modifier : modifiers)
            key(modifier, false);
    }

private:
    xcb_key_symbols_t* m_symbols = nullptr;
};

} // namespace

TEST(GlobalHotKeyManagerTest, FiresOnReleaseWithTheRegisteredNumber) {
    TypingXServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    GlobalHotKeyManager manager(server.display());
    ASSERT_TRUE(manager.isAvailable());
    QList<quint32> fired;
    manager.hotkeyPressedHandler = [&](quint32 id) { fired << id; };
    ASSERT_TRUE(manager.registerHotkey('K', GlobalHotKeyManager::controlKey, 7));
    ASSERT_TRUE(manager.registerHotkey(Qt::Key_F5,
                                       GlobalHotKeyManager::controlKey | GlobalHotKeyManager::shiftKey, 9));
    EXPECT_EQ(manager.registeredHotkeyCount(), 2);

    // Held, nothing happens; let go, the number arrives.
    server.key(kControlL, true);
    server.key('k', true);
    TestSupport::spinFor(100);
    EXPECT_TRUE(fired.isEmpty());
    server.key('k', false);
    server.key(kControlL, false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fired == QList<quint32>{7}; }));

    // Other modifiers make another combination.
    server.type({kShiftL}, 'k');
    server.type({kControlL, kShiftL}, kF5);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fired.size() == 2; }));
    EXPECT_EQ(fired, (QList<quint32>{7, 9}));

    manager.unregisterAllHotkeys();
    EXPECT_EQ(manager.registeredHotkeyCount(), 0);
    server.type({kControlL}, 'k');
    TestSupport::spinFor(100);
    EXPECT_EQ(fired.size(), 2);
}

TEST(GlobalHotKeyManagerTest, FiresWhenTheModifiersAreLetGoBeforeTheKey) {
    TypingXServer server;
    ASSERT_TRUE(server.isRunning());
    GlobalHotKeyManager manager(server.display());
    QList<quint32> fired;
    manager.hotkeyPressedHandler = [&](quint32 id) { fired << id; };
    ASSERT_TRUE(manager.registerHotkey('K', GlobalHotKeyManager::controlKey, 7));

    server.key(kControlL, true);
    server.key('k', true);
    server.key(kControlL, false);
    server.key('k', false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fired == QList<quint32>{7}; }));

    // A plain k afterwards is no hot key.
    server.type({}, 'k');
    TestSupport::spinFor(100);
    EXPECT_EQ(fired, QList<quint32>{7});
}

TEST(GlobalHotKeyManagerTest, ACombinationTakenByAnotherProgramIsNotRegistered) {
    TypingXServer server;
    ASSERT_TRUE(server.isRunning());
    GlobalHotKeyManager first(server.display());
    GlobalHotKeyManager second(server.display());
    ASSERT_TRUE(first.registerHotkey('T', GlobalHotKeyManager::optionKey, 1));
    EXPECT_FALSE(second.registerHotkey('T', GlobalHotKeyManager::optionKey, 2));
    EXPECT_EQ(second.registeredHotkeyCount(), 0);
    EXPECT_FALSE(second.registerHotkey(0x01ffffff, 0, 3)) << "a key without a key symbol";

    // Once the first lets go, the second can have it.
    first.unregisterAllHotkeys();
    EXPECT_TRUE(second.registerHotkey('T', GlobalHotKeyManager::optionKey, 2));
}

TEST(GlobalHotKeyManagerTest, IsUnavailableWithoutAnX11Session) {
    GlobalHotKeyManager manager;
    EXPECT_FALSE(manager.isAvailable()) << "the tests draw offscreen";
    EXPECT_FALSE(manager.registerHotkey('K', GlobalHotKeyManager::controlKey, 1));
    EXPECT_EQ(manager.registeredHotkeyCount(), 0);
    manager.unregisterAllHotkeys();
}
