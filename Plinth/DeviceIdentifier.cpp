#include "Plinth/DeviceIdentifier.h"

#include "Plinth/Crypto.h"

#include <QtCore/QSysInfo>

#include <algorithm>

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace {

constexpr int HardwareAddressLength = 6;

bool isUsableAddress(const QByteArray& address) {
    return address.size() == HardwareAddressLength &&
           std::any_of(address.begin(), address.end(), [](char byte) { return byte != 0; });
}

} // namespace

QString DeviceIdentifier::uniqueID() {
    return uniqueID(networkInterfaces(), name());
}

QString DeviceIdentifier::name() {
    return name(QSysInfo::machineHostName());
}

QString DeviceIdentifier::name(const QString& hostName) {
    return hostName.isEmpty() ? QStringLiteral("Default Device Name") : hostName;
}

QString DeviceIdentifier::uniqueID(QList<NetworkInterface> interfaces, const QString& deviceName) {
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [](const NetworkInterface& a, const NetworkInterface& b) { return a.name < b.name; });
    for (const NetworkInterface& interface : interfaces) {
        if (interface.isLoopback || !isUsableAddress(interface.hardwareAddress))
            continue;
        const QString text = QString::fromLatin1(interface.hardwareAddress.toHex(':'));
        return Crypto::sha256(text);
    }
    return Crypto::sha256(deviceName);
}

QList<DeviceIdentifier::NetworkInterface> DeviceIdentifier::networkInterfaces() {
    QList<NetworkInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    // Each interface appears once per address family; the link-layer entry has the hardware address.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkInterface interface;
        interface.name = QString::fromLocal8Bit(entry->ifa_name);
        interface.hardwareAddress = QByteArray(reinterpret_cast<const char*>(link->sll_addr),
                                               qMin<int>(link->sll_halen, sizeof(link->sll_addr)));
        interface.isLoopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        result.append(interface);
    }
    freeifaddrs(list);
    return result;
}
