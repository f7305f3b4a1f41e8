#include "platform/session/X11IdleTime.h"

#include <X11/extensions/scrnsaver.h>
#include <X11/Xlib.h>

X11IdleTime::X11IdleTime(const QByteArray& displayName) : m_displayName(displayName) {}

X11IdleTime::~X11IdleTime() {
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<double> X11IdleTime::seconds() {
    if (!m_opened) {
        m_opened = true;
        if (!m_displayName.isEmpty())
            m_display = XOpenDisplay(m_displayName.constData());
        int eventBase = 0;
        int errorBase = 0;
        if (m_display && !XScreenSaverQueryExtension(m_display, &eventBase, &errorBase)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
        }
    }
    if (!m_display)
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> idle;
    if (XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info))
        idle = double(info->idle) / 1000.0;
    XFree(info);
    return idle;
}
