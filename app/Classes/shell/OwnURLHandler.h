#pragma once

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <functional>

// Takes the links of the program's own scheme that any part of it opens through
// QDesktopServices (form notices, "Install more plug-ins…") while it lives: the desktop would
// start a second copy to hand them back, or fail without an installed desktop entry.
class OwnURLHandler : public QObject {
    Q_OBJECT
public:
    OwnURLHandler(QString scheme, std::function<void(const QUrl&)> open);
    ~OwnURLHandler() override;

    Q_INVOKABLE void openURL(const QUrl& url) const;

private:
    QString m_scheme;
    std::function<void(const QUrl&)> m_open;
};
