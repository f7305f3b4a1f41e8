#include "app/Classes/shell/RunningApplications.h"

#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The test plays the window manager of a private X server: it publishes the active window
// and the windows' processes, and receives the requests to activate one.
class WindowManager {
public:
    explicit WindowManager(const XServer& server)
        : m_connection(server.connection()),
          m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root) {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    xcb_window_t window(qint64 processID) {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const auto pid = uint32_t(processID);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        return window;
    }
    void setActive(xcb_window_t window) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        settle();
    }
    void clearActive() {
        xcb_delete_property(m_connection, m_root, atom("_NET_ACTIVE_WINDOW"));
        settle();
    }
    // The windows that programs asked to activate, with the source they gave.
    QList<std::pair<xcb_window_t, uint32_t>> activationRequests() {
        QList<std::pair<xcb_window_t, uint32_t>> requests;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == atom("_NET_ACTIVE_WINDOW"))
                    requests.append({message->window, message->data.data32[0]});
            }
            std::free(event);
        }
        return requests;
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    void settle() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace

TEST(RunningApplications, readsTheActiveWindowsProgramAndAsksTheWindowManagerToActivateIt) {
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    WindowManager manager(server);
    const xcb_window_t editor = manager.window(4242);
    const xcb_window_t own = manager.window(QCoreApplication::applicationPid());
    const std::unique_ptr<RunningApplications> applications = RunningApplications::desktop(server.display());

    EXPECT_FALSE(applications->activeApplication()) << "no window is active yet";
    manager.setActive(editor);
    const std::optional<RunningApplications::Application> active = applications->activeApplication();
    ASSERT_TRUE(active);
    EXPECT_EQ(*active, (RunningApplications::Application{4242, editor}));
    EXPECT_FALSE(RunningApplications::isThisProgram(*active));
    manager.setActive(own);
    EXPECT_TRUE(RunningApplications::isThisProgram(*applications->activeApplication()));

    applications->activate(*active);
    QList<std::pair<xcb_window_t, uint32_t>> requests;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        requests += manager.activationRequests();
        return !requests.isEmpty();
    }));
    EXPECT_EQ(requests, (QList<std::pair<xcb_window_t, uint32_t>>{{editor, 2}}));

    manager.clearActive();
    EXPECT_FALSE(applications->activeApplication());
    EXPECT_FALSE(RunningApplications::desktop(QByteArray())->activeApplication()) << "without an X server";
}
