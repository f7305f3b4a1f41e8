#pragma once

#include <QtCore/QByteArray>

#include <sys/types.h>

// While TZ is unset, glibc looks at /etc/localtime again at every local-time conversion: a
// stat of the file each time, most of the cost of making and storing many dates. A watch
// made while TZ is unset names the zone file in TZ, so that glibc keeps what it read, and
// makes glibc read the file again once it has changed. It leaves a TZ set by anyone else
// alone.
class ZoneFileWatch {
public:
    explicit ZoneFileWatch(const QByteArray& path);
    ZoneFileWatch(const ZoneFileWatch&) = delete;
    ZoneFileWatch& operator=(const ZoneFileWatch&) = delete;

    bool isPinned() const { return m_pinned; }
    // A stat of the file; the zone is read again when it is another file or was written.
    void refreshIfChanged();

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        time_t modified = 0;
        off_t size = 0;
        bool operator==(const Identity&) const = default;
    };
    bool identify(Identity& identity) const;

    QByteArray m_path;
    QByteArray m_setting;
    QByteArray m_sameFileAgain;
    Identity m_identity;
    bool m_pinned = false;
};
