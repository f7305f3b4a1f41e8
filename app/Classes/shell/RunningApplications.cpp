#include "app/Classes/shell/RunningApplications.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The active window (_NET_ACTIVE_WINDOW) and its process (_NET_WM_PID) as the window
// manager publishes them, and its activation request.
class X11RunningApplications : public RunningApplications {
public:
    explicit X11RunningApplications(const QByteArray& displayName) {
        if (displayName.isEmpty())
            return;
        int screenNumber = 0;
        m_connection = xcb_connect(displayName.constData(), &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_processID = atom("_NET_WM_PID");
    }
    ~X11RunningApplications() override {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    std::optional<Application> activeApplication() const override {
        if (!m_connection)
            return std::nullopt;
        const std::optional<quint32> window = cardinal(m_root, m_activeWindow, XCB_ATOM_WINDOW);
        if (!window || *window == XCB_NONE)
            return std::nullopt;
        return Application{qint64(cardinal(*window, m_processID, XCB_ATOM_CARDINAL).value_or(0)), *window};
    }

    void activate(const Application& application) override {
        if (!m_connection || application.window == XCB_NONE)
            return;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = application.window;
        event.type = m_activeWindow;
        event.data.data32[0] = 2; // a request on the user's behalf, as a task bar makes it
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, false, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1), nullptr);
        std::optional<quint32> value;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const quint32*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
    xcb_atom_t m_processID = XCB_ATOM_NONE;
};

} // namespace

bool RunningApplications::isThisProgram(const Application& application) {
    return application.processID != 0 && application.processID == QCoreApplication::applicationPid();
}

std::unique_ptr<RunningApplications> RunningApplications::desktop(const QByteArray& displayName) {
    return std::make_unique<X11RunningApplications>(displayName);
}

std::unique_ptr<RunningApplications> RunningApplications::desktop() {
    return desktop(QGuiApplication::platformName() == QLatin1String("xcb") ? qgetenv("DISPLAY")
                                                                           : QByteArray());
}
