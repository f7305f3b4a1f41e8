#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

// The web browser of the tests: while it lives it takes the web addresses that the program
// opens through QDesktopServices, so that no real browser starts. One that cannot be started
// takes nothing, and opening an address fails.
class BrowserStub : public QObject {
    Q_OBJECT
public:
    explicit BrowserStub(bool starts = true) {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, starts ? "open" : "unavailable");
    }
    ~BrowserStub() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};
