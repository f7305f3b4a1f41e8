#pragma once

#include "app/Classes/preferences/Broadcast.h"

#include <QtGui/QColor>
#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QTextBrowser;

// One news item over the main window: its headline, its body and the buttons to close it or
// read it later. The body is shown as rich text without scripts and without anything loaded
// from elsewhere; a link opens in the browser when the user clicks it, and only web and mail
// links do.
class BroadcastViewController : public QDialog {
public:
    static const QList<QColor>& palette();

    BroadcastViewController(Broadcast broadcast, QWidget* parent = nullptr);
    ~BroadcastViewController() override;

    // Called once with the item's identifier and whether it was put off for later.
    std::function<void(qint64 identifier, bool readLater)> doneButtonHandler;
    // Opens a clicked link; the desktop's browser unless a test opens instead.
    std::function<void(const QUrl& url)> openURL;

    // The template filled with the item: "{CONTENT}", then "{FONT_SIZE}", then "{TINT_COLOR}".
    static QString fill(const QString& htmlTemplate, const QString& message, const QColor& tint);
    QString shownHTML() const;
    QString headlineText() const;
    bool hasHeadline() const;
    // As a click on the link would.
    void linkClicked(const QUrl& url);
    void closeButtonClicked();
    void readLaterButtonClicked();

private:
    void finish(bool readLater);

    Broadcast m_broadcast;
    QColor m_baseColor;
    QLabel* m_headline = nullptr;
    QTextBrowser* m_webview = nullptr;
    bool m_done = false;
};
