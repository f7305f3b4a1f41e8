#include "XServer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

xcb_window_t root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

XServer::XServer(const QString& screen) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return;
    m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_process.waitForStarted())
        return;
    // Xvfb writes its display number once it accepts clients.
    QElapsedTimer waited;
    waited.start();
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && waited.elapsed() < 10000)
        m_process.waitForReadyRead(10);
    const QByteArray number = m_process.readLine().trimmed();
    if (number.isEmpty())
        return;
    m_display = ":" + number;
    m_connection = xcb_connect(m_display.constData(), nullptr);
}

XServer::~XServer() {
    if (m_connection)
        xcb_disconnect(m_connection);
    m_process.terminate();
    m_process.waitForFinished();
}

bool XServer::isRunning() const {
    return m_connection && !xcb_connection_has_error(m_connection);
}

QList<std::pair<QString, QRect>> XServer::viewableWindows() const {
    QList<std::pair<QString, QRect>> windows;
    for (const TopLevel& topLevel : topLevels())
        windows.append({topLevel.name, topLevel.frame});
    return windows;
}

bool XServer::focusWindow(const QString& prefix) const {
    for (const TopLevel& topLevel : topLevels()) {
        if (topLevel.name.startsWith(prefix)) {
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, topLevel.window, XCB_CURRENT_TIME);
            std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
            return true;
        }
    }
    return false;
}

QList<XServer::TopLevel> XServer::topLevels() const {
    QList<TopLevel> windows;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root(m_connection)), nullptr);
    if (!tree)
        return windows;
    const xcb_atom_t name = atom(m_connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(m_connection, "UTF8_STRING");
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            continue;
        xcb_get_property_reply_t* title = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, children[i], name, utf8, 0, 256), nullptr);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
        if (title && geometry)
            windows.append({children[i],
                            QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(title)),
                                              xcb_get_property_value_length(title)),
                            QRect(geometry->x, geometry->y, geometry->width, geometry->height)});
        std::free(title);
        std::free(geometry);
    }
    std::free(tree);
    return windows;
}

QImage XServer::screenshot(const QRect& frame) const {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root(m_connection), int16_t(frame.x()),
                      int16_t(frame.y()), uint16_t(frame.width()), uint16_t(frame.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    const QImage image(xcb_get_image_data(reply), frame.width(), frame.height(), QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}
