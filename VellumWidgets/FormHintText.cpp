#include "VellumWidgets/FormHintText.h"

#include "Vellum/Form.h"
#include "VellumWidgets/MarkdownLabel.h"

#include <QtWidgets/QLabel>

void FormHintText::setupViews() {
    m_textInput = MarkdownLabel::make();
    own(m_textInput);
    MarkdownLabel::setSmallFont(m_textInput, true);
    QObject::connect(m_textInput, &QLabel::linkActivated, m_textInput,
                     [this](const QString& link) { clickLink(QUrl(link)); });
}

QWidget* FormHintText::view() const {
    return m_textInput;
}

double FormHintText::firstBaseline() const {
    return m_textInput->contentsMargins().top() + QFontMetricsF(m_textInput->font()).ascent();
}

void FormHintText::setEnabled(bool enabled) {
    FormHintTextCore::setEnabled(enabled);
    setOpacity(m_textInput, enabled ? 1.0 : 0.5);
}

void FormHintText::setBig(bool big) {
    FormHintTextCore::setBig(big);
    MarkdownLabel::setSmallFont(m_textInput, !big);
    showText();
}

void FormHintText::setAlignment(Qt::Alignment alignment) {
    FormHintTextCore::setAlignment(alignment);
    MarkdownLabel::setAlignment(m_textInput, alignment | Qt::AlignTop);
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
    showText();
}

void FormHintText::setValue(const QString& value) {
    const int width = m_textInput->width() > 0 ? m_textInput->width() : int(m_textInput->sizeHint().width());
    const int heightBefore = m_textInput->heightForWidth(width);
    FormHintTextCore::setValue(value);
    showText();
    // Only a change of height needs the form laid out again.
    if (m_textInput->heightForWidth(width) != heightBefore)
        if (Form* owner = form())
            owner->setNeedsRender(true);
}

void FormHintText::showText() {
    if (parseMarkdown())
        MarkdownLabel::showMarkdown(m_textInput, value());
    else
        MarkdownLabel::showPlain(m_textInput, value());
}
