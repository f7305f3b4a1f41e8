#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A stable, anonymous identifier of this computer and its display name. Each call reads
// the machine anew.
class DeviceIdentifier {
public:
    struct NetworkInterface {
        QString name;
        QByteArray hardwareAddress; // empty when the interface has none
        bool isLoopback = false;
        // A device of its own (a link under /sys/class/net/<name>/device), not a bridge,
        // tunnel or container network.
        bool isPhysical = false;
        bool carriesDefaultRoute = false;
    };

    // SHA-256 (64 lower-case hexadecimal digits) of the primary hardware address written
    // as "aa:bb:cc:dd:ee:ff", or of name() when no address can be read. The choice is kept
    // in the user's data folder, so it stays while that interface is there.
    static QString uniqueID();
    // The host name, or "Default Device Name" when there is none.
    static QString name();

    // The identifier for the given interfaces. Only those that are no loopback and have a
    // six-byte address other than zeros count. The identifier kept in `choiceFile` stays
    // while one of them still gives it; otherwise the first by preference (the default
    // route's, then physical ones, each group by name) is taken and kept there.
    static QString uniqueID(QList<NetworkInterface> interfaces, const QString& deviceName,
                            const QString& choiceFile);
    static QString name(const QString& hostName);
    // This machine's network interfaces, as the kernel lists them.
    static QList<NetworkInterface> networkInterfaces();
    // Interfaces with a default route in the kernel's IPv4 and IPv6 routing tables (the
    // texts of /proc/net/route and /proc/net/ipv6_route).
    static QStringList defaultRouteInterfaces(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes);
};
