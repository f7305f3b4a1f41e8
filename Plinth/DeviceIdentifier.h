#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

// A stable, anonymous identifier of this computer and its display name. Nothing is
// cached: each call reads the machine anew.
class DeviceIdentifier {
public:
    struct NetworkInterface {
        QString name;
        QByteArray hardwareAddress; // empty when the interface has none
        bool isLoopback = false;
    };

    // SHA-256 (64 lower-case hexadecimal digits) of the primary hardware address written
    // as "aa:bb:cc:dd:ee:ff", or of name() when no address can be read.
    static QString uniqueID();
    // The host name, or "Default Device Name" when there is none.
    static QString name();

    // The identifier for the given interfaces: the first one by name that is no loopback
    // and has a six-byte address other than zeros is the primary one.
    static QString uniqueID(QList<NetworkInterface> interfaces, const QString& deviceName);
    static QString name(const QString& hostName);
    // This machine's network interfaces, as the kernel lists them.
    static QList<NetworkInterface> networkInterfaces();
};
