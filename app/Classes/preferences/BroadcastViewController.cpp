#include "app/Classes/preferences/BroadcastViewController.h"

#include "Plinth/Localization.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace {

// A browser that loads nothing: no images, style sheets or pages from files or the network.
class ContainedBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QString templateText() {
    QFile file(QStringLiteral(":/Velt3/BroadcastTemplate.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("{CONTENT}");
    return QString::fromUtf8(file.readAll());
}

QString hexCode(const QColor& color) {
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

const QList<QColor>& BroadcastViewController::palette() {
    static const QList<QColor> colors{QColor(0xF58C6E), QColor(0xFFBB5C), QColor(0x9DD257), QColor(0x00CA8F),
                                      QColor(0x00BFF9), QColor(0x4465F9), QColor(0x9D86F7), QColor(0xE80C7A)};
    return colors;
}

QString BroadcastViewController::fill(const QString& htmlTemplate, const QString& message,
                                      const QColor& tint) {
    QString html = htmlTemplate;
    html.replace(QStringLiteral("{CONTENT}"), message);
    html.replace(QStringLiteral("{FONT_SIZE}"), QStringLiteral("15"));
    html.replace(QStringLiteral("{TINT_COLOR}"), hexCode(tint));
    return html;
}

BroadcastViewController::BroadcastViewController(Broadcast broadcast, QWidget* parent)
    : QDialog(parent), m_broadcast(std::move(broadcast)),
      m_baseColor(palette().at(int(QRandomGenerator::global()->generate() % 8))) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFixedSize(500, 600);
    // The news are designed on white, whatever the desktop's appearance.
    setPalette(style()->standardPalette());
    setAutoFillBackground(true);
    openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 30, 0, 15);
    layout->setSpacing(15);
    if (!m_broadcast.title.isEmpty()) {
        m_headline = new QLabel(this);
        QFont font = m_headline->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.6);
        m_headline->setFont(font);
        m_headline->setTextFormat(Qt::PlainText);
        m_headline->setContentsMargins(30, 0, 30, 0);
        // One line, cut at its end.
        m_headline->setText(
            m_headline->fontMetrics().elidedText(m_broadcast.title, Qt::ElideRight, 500 - 60));
        layout->addWidget(m_headline);
    }
    m_webview = new ContainedBrowser(this);
    m_webview->setOpenLinks(false);
    m_webview->setOpenExternalLinks(false);
    m_webview->setFrameShape(QFrame::NoFrame);
    connect(m_webview, &QTextBrowser::anchorClicked, this, &BroadcastViewController::linkClicked);
    QString body = fill(templateText(), m_broadcast.message, m_baseColor);
    if (m_broadcast.url) {
        // The page itself is not loaded here: its address is offered as a link.
        const QString address = m_broadcast.url->toString().toHtmlEscaped();
        body = fill(templateText(), QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(address), m_baseColor);
    }
    m_webview->setHtml(body);
    layout->addWidget(m_webview, 1);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    layout->addWidget(separator);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(15, 0, 15, 0);
    buttons->addStretch(1);
    auto* readLater = new QPushButton(localized(QStringLiteral("BroadcastReadLaterButton")), this);
    auto* close = new QPushButton(localized(QStringLiteral("BroadcastCloseButton")), this);
    close->setDefault(true);
    buttons->addWidget(readLater);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &BroadcastViewController::closeButtonClicked);
    connect(readLater, &QPushButton::clicked, this, &BroadcastViewController::readLaterButtonClicked);
}

BroadcastViewController::~BroadcastViewController() = default;

QString BroadcastViewController::shownHTML() const {
    return m_webview->toHtml();
}

QString BroadcastViewController::headlineText() const {
    return m_headline ? m_headline->text() : QString();
}

bool BroadcastViewController::hasHeadline() const {
    return m_headline != nullptr;
}

void BroadcastViewController::linkClicked(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
        scheme == QLatin1String("mailto"))
        openURL(url);
}

void BroadcastViewController::closeButtonClicked() {
    finish(false);
}

void BroadcastViewController::readLaterButtonClicked() {
    finish(true);
}

void BroadcastViewController::finish(bool readLater) {
    if (!m_done && doneButtonHandler)
        doneButtonHandler(m_broadcast.uniqueID, readLater);
    m_done = true;
    close();
}
