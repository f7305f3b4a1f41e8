#pragma once

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QImage>

class QSystemTrayIcon;

// The helper's one item in the desktop's tray. Registers a StatusNotifierItem when a
// StatusNotifierWatcher runs on the session bus, an X11 tray icon otherwise. No menu is
// attached: every activation, by either button, is reported, and the helper shows its own.
class StatusItem : public QObject {
    Q_OBJECT
public:
    StatusItem();
    ~StatusItem() override;

    // Whether the host shows an icon wider than high as it is: KDE Plasma's host of
    // StatusNotifierItems. Other hosts fit every icon into a square (Xfce's panel shrinks a
    // wide one to a sliver), and so does an X11 tray.
    bool drawsWideIcons() const { return m_drawsWideIcons; }
    static bool drawsWideIcons(bool statusNotifierHost, const QStringList& desktops);
    // The names in XDG_CURRENT_DESKTOP.
    static QStringList currentDesktops();
    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    void setToolTip(const QString& text);
    // Plain text, whatever it holds.
    QString toolTip() const { return m_toolTip; }
    // The icon's place on screen; empty when the host does not tell (StatusNotifierItems,
    // Wayland).
    QRect geometry() const;

Q_SIGNALS:
    void activated();

private:
    QSystemTrayIcon* m_trayIcon;
    QImage m_image;
    QString m_toolTip;
    bool m_isStatusNotifierItem = false;
    bool m_drawsWideIcons = false;
};
