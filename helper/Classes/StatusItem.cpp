#include "helper/Classes/StatusItem.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QSystemTrayIcon>

StatusItem::StatusItem() : m_trayIcon(new QSystemTrayIcon(this)) {
    // Qt picks the kind of tray item once, when it makes the first one.
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    m_isStatusNotifierItem =
        bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    m_drawsWideIcons = drawsWideIcons(m_isStatusNotifierItem, currentDesktops());
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context ||
            reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT activated();
    });
}

StatusItem::~StatusItem() = default;

bool StatusItem::drawsWideIcons(bool statusNotifierHost, const QStringList& desktops) {
    return statusNotifierHost && desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

QStringList StatusItem::currentDesktops() {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

void StatusItem::setImage(const QImage& image) {
    m_image = image;
    m_trayIcon->setIcon(QIcon(QPixmap::fromImage(image)));
    if (!m_trayIcon->isVisible())
        m_trayIcon->show();
}

void StatusItem::setToolTip(const QString& text) {
    m_toolTip = text;
    // A StatusNotifierItem's title is plain text; the X11 tray shows a Qt tool tip, which
    // takes a text that starts like markup as markup, so there it goes as escaped markup.
    m_trayIcon->setToolTip(
        m_isStatusNotifierItem || text.isEmpty()
            ? text
            : QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped()));
}

QRect StatusItem::geometry() const {
    return m_trayIcon->geometry();
}
