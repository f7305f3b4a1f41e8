#include "PlinthWidgets/WindowCompositing.h"

#include "support/XServer.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Plays a compositing manager on the X server: a window of its own owns the screen's
// selection while it lives.
xcb_window_t claimCompositorSelection(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    // The owner is set once the server has answered a later request.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return window;
}

} // namespace

TEST(WindowCompositingTest, aCompositorRunsWhileItOwnsTheScreensSelection) {
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    EXPECT_FALSE(WindowCompositing::isActive(server.display())) << "a bare X server composites nothing";

    const xcb_window_t compositor = claimCompositorSelection(server.connection());
    EXPECT_TRUE(WindowCompositing::isActive(server.display()));

    xcb_destroy_window(server.connection(), compositor);
    std::free(
        xcb_get_input_focus_reply(server.connection(), xcb_get_input_focus(server.connection()), nullptr));
    EXPECT_FALSE(WindowCompositing::isActive(server.display())) << "the compositor has ended";

    EXPECT_FALSE(WindowCompositing::isActive(QByteArrayLiteral(":9999"))) << "no display answers there";
}
