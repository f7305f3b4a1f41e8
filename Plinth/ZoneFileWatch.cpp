#include "Plinth/ZoneFileWatch.h"

#include <QtCore/QtGlobal>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

ZoneFileWatch::ZoneFileWatch(const QByteArray& path)
    : m_path(path), m_setting(QByteArrayLiteral(":") + path), m_sameFileAgain(m_setting) {
    const qsizetype slash = m_sameFileAgain.lastIndexOf('/');
    if (slash >= 0)
        m_sameFileAgain.insert(slash, "/.");
    if (qEnvironmentVariableIsSet("TZ") || !identify(m_identity))
        return;
    qputenv("TZ", m_setting);
    tzset();
    m_pinned = true;
}

bool ZoneFileWatch::identify(Identity& identity) const {
    struct stat status;
    if (stat(m_path.constData(), &status) != 0)
        return false;
    identity = {status.st_dev, status.st_ino, status.st_mtime, status.st_size};
    return true;
}

void ZoneFileWatch::refreshIfChanged() {
    Identity current;
    if (!m_pinned || qgetenv("TZ") != m_setting || !identify(current) || current == m_identity)
        return;
    m_identity = current;
    // glibc reads the file again only when TZ changes, so name the same file another way
    // for a moment. Unsetting TZ instead would race with getenv on other threads.
    qputenv("TZ", m_sameFileAgain);
    tzset();
    qputenv("TZ", m_setting);
    tzset();
}
