#include "Plinth/DeviceIdentifier.h"

#include "Plinth/Crypto.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>

#include <algorithm>

#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace {

constexpr int HardwareAddressLength = 6;
constexpr int DigestLength = 64;

bool isUsable(const DeviceIdentifier::NetworkInterface& interface) {
    const QByteArray& address = interface.hardwareAddress;
    return !interface.isLoopback && address.size() == HardwareAddressLength &&
           std::any_of(address.begin(), address.end(), [](char byte) { return byte != 0; });
}

QString digest(const DeviceIdentifier::NetworkInterface& interface) {
    return Crypto::sha256(QString::fromLatin1(interface.hardwareAddress.toHex(':')));
}

// Bridges, tunnels and container networks come and go; the default route's interface and
// the machine's own devices stay.
int rank(const DeviceIdentifier::NetworkInterface& interface) {
    if (interface.carriesDefaultRoute)
        return 0;
    return interface.isPhysical ? 1 : 2;
}

QString readChoice(const QString& file) {
    QFile stored(file);
    if (!stored.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(stored.read(DigestLength + 1).trimmed());
}

void keepChoice(const QString& file, const QString& identifier) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile stored(file);
    if (stored.open(QIODevice::WriteOnly)) {
        stored.write(identifier.toLatin1() + '\n');
        stored.commit();
    }
}

QByteArray readSystemFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> fields(const QByteArray& line) {
    return line.simplified().split(' ');
}

bool isUp(const QByteArray& hexadecimalFlags) {
    bool ok = false;
    const uint flags = hexadecimalFlags.toUInt(&ok, 16);
    return ok && (flags & RTF_UP) != 0;
}

} // namespace

QString DeviceIdentifier::uniqueID() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return uniqueID(networkInterfaces(), name(),
                    QDir(folder).filePath(QStringLiteral("Velt3/DeviceIdentifier")));
}

QString DeviceIdentifier::name() {
    return name(QSysInfo::machineHostName());
}

QString DeviceIdentifier::name(const QString& hostName) {
    return hostName.isEmpty() ? QStringLiteral("Default Device Name") : hostName;
}

QString DeviceIdentifier::uniqueID(QList<NetworkInterface> interfaces, const QString& deviceName,
                                   const QString& choiceFile) {
    interfaces.removeIf([](const NetworkInterface& interface) { return !isUsable(interface); });
    if (interfaces.isEmpty())
        return Crypto::sha256(deviceName);
    const QString kept = readChoice(choiceFile);
    for (const NetworkInterface& interface : std::as_const(interfaces))
        if (digest(interface) == kept)
            return kept;
    const auto first = std::min_element(
        interfaces.begin(), interfaces.end(), [](const NetworkInterface& a, const NetworkInterface& b) {
            return std::make_pair(rank(a), a.name) < std::make_pair(rank(b), b.name);
        });
    const QString chosen = digest(*first);
    keepChoice(choiceFile, chosen);
    return chosen;
}

QList<DeviceIdentifier::NetworkInterface> DeviceIdentifier::networkInterfaces() {
    QList<NetworkInterface> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    const QStringList routed =
        defaultRouteInterfaces(readSystemFile("/proc/net/route"), readSystemFile("/proc/net/ipv6_route"));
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
        interface.isPhysical =
            QFileInfo::exists(QStringLiteral("/sys/class/net/%1/device").arg(interface.name));
        interface.carriesDefaultRoute = routed.contains(interface.name);
        result.append(interface);
    }
    freeifaddrs(list);
    return result;
}

QStringList DeviceIdentifier::defaultRouteInterfaces(const QByteArray& ipv4Routes,
                                                     const QByteArray& ipv6Routes) {
    QStringList names;
    const auto add = [&names](const QByteArray& name) {
        if (!names.contains(QString::fromLocal8Bit(name)))
            names.append(QString::fromLocal8Bit(name));
    };
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...: destination and mask 0.
    for (const QByteArray& line : ipv4Routes.split('\n')) {
        const QList<QByteArray> f = fields(line);
        if (f.size() >= 8 && f[1] == "00000000" && f[7] == "00000000" && isUp(f[3]))
            add(f[0]);
    }
    // Destination, prefix length, source, its length, next hop, metric, uses, references,
    // flags, interface: a default route has a zero destination of length 0.
    for (const QByteArray& line : ipv6Routes.split('\n')) {
        const QList<QByteArray> f = fields(line);
        if (f.size() >= 10 && f[0] == QByteArray(32, '0') && f[1] == "00" && isUp(f[8]))
            add(f[9]);
    }
    return names;
}
