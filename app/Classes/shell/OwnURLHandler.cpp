#include "app/Classes/shell/OwnURLHandler.h"

#include <QtGui/QDesktopServices>

OwnURLHandler::OwnURLHandler(QString scheme, std::function<void(const QUrl&)> open)
    : m_scheme(std::move(scheme)), m_open(std::move(open)) {
    QDesktopServices::setUrlHandler(m_scheme, this, "openURL");
}

OwnURLHandler::~OwnURLHandler() {
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void OwnURLHandler::openURL(const QUrl& url) const {
    m_open(url);
}
