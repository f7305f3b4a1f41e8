#include "PlinthWidgets/WindowCompositing.h"

#include <QtGui/QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::optional<bool> g_activeForTesting;

} // namespace

bool WindowCompositing::isActive() {
    if (g_activeForTesting)
        return *g_activeForTesting;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return isActive(qgetenv("DISPLAY"));
}

bool WindowCompositing::isActive(const QByteArray& displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.constData(), &screenNumber);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        // The compositing manager of screen n owns the selection _NET_WM_CM_Sn while it runs.
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}

void WindowCompositing::setActiveForTesting(std::optional<bool> active) {
    g_activeForTesting = active;
}
