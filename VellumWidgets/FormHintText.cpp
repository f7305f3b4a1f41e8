#include "VellumWidgets/FormHintText.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>

void FormHintText::setupViews() {
    m_textInput = new QLabel;
    own(m_textInput);
    m_textInput->setWordWrap(true);
    m_textInput->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_textInput->setOpenExternalLinks(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_textInput->setSizePolicy(policy);
    QObject::connect(m_textInput, &QLabel::linkActivated, m_textInput,
                     [this](const QString& link) { clickLink(QUrl(link)); });
}

QWidget* FormHintText::view() const {
    return m_textInput;
}

double FormHintText::firstBaseline() const {
    return m_textInput->contentsMargins().top() + QFontMetricsF(m_textInput->font()).ascent();
}

void FormHintText::setParseMarkdown(bool parseMarkdown) {
    FormHintTextCore::setParseMarkdown(parseMarkdown);
    showText();
}

void FormHintText::setTextColor(const RGBColor& color) {
    FormHintTextCore::setTextColor(color);
    QPalette palette = m_textInput->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(color.red, color.green, color.blue, color.alpha));
    m_textInput->setPalette(palette);
}

void FormHintText::setValue(const QString& value) {
    FormHintTextCore::setValue(value);
    showText();
}

void FormHintText::showText() {
    if (!parseMarkdown()) {
        m_textInput->setTextFormat(Qt::PlainText);
        m_textInput->setText(value());
        return;
    }
    QTextDocument document;
    document.setMarkdown(value());
    m_textInput->setTextFormat(Qt::RichText);
    m_textInput->setText(document.toHtml());
}
