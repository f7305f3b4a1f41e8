#include "PlinthWidgets/MarkdownParser.h"

#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/IconAttachment.h"
#include "PlinthWidgets/Images.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <functional>

namespace {

constexpr const char* kLinkPattern = R"((\[)([\w\s\d&\-\.]+)(\]\(([\w\d./?\-:=#@]+)\)))";
constexpr const char* kBoldPattern = R"((.?|^)(\*\*|__)(.+?)(\2))";
constexpr const char* kImagePattern = R"((!\[\]\(([\.\_\-\w\d]+)\)))";

// \w, \s and \d match Unicode word characters, white space and digits.
QRegularExpression compiled(const char* text) {
    return QRegularExpression(QString::fromUtf8(text), QRegularExpression::UseUnicodePropertiesOption);
}

// The house font in bold at the size of `font`, in the unit it was given in.
QFont boldFontOfSizeOf(const QFont& font) {
    QFont bold = Drawing::standardFontOf(12, QFont::Bold);
    if (font.pixelSize() > 0)
        bold.setPixelSize(font.pixelSize());
    else
        bold.setPointSizeF(font.pointSizeF());
    return bold;
}

// Finds each match after the previous rewrite and lets `rewrite` change the text; the
// next search starts right after the rewritten construct.
void runPass(AttributedString& text, const QRegularExpression& regex,
             const std::function<void(AttributedString&, const QRegularExpressionMatch&)>& rewrite) {
    if (!regex.isValid())
        return;
    int start = 0;
    while (true) {
        const QRegularExpressionMatch match = regex.match(text.string(), start);
        if (!match.hasMatch())
            return;
        const int before = text.length();
        rewrite(text, match);
        start = int(match.capturedEnd()) + text.length() - before;
    }
}

} // namespace

MarkdownParser::MarkdownParser(const QString& string, const QFont& font, const QColor& color,
                               const QTextCharFormat& defaultAttributes)
    : m_originalString(string), m_font(font), m_color(color), m_defaultAttributes(defaultAttributes) {}

AttributedString MarkdownParser::parsedString() {
    QTextCharFormat base = m_defaultAttributes;
    base.setFont(m_font, QTextCharFormat::FontPropertiesAll);
    // A font carries underline and strike-out in Qt; those of the attributes stay.
    for (const int property : {int(QTextFormat::FontStrikeOut), int(QTextFormat::TextUnderlineStyle)}) {
        if (m_defaultAttributes.hasProperty(property))
            base.setProperty(property, m_defaultAttributes.property(property));
    }
    base.setForeground(m_color);
    AttributedString text(m_originalString, base);

    static const QRegularExpression link = compiled(kLinkPattern);
    static const QRegularExpression bold = compiled(kBoldPattern);
    static const QRegularExpression image = compiled(kImagePattern);
    runPass(text, link, [this](AttributedString& t, const QRegularExpressionMatch& m) { rewriteLink(t, m); });
    runPass(text, bold, [this](AttributedString& t, const QRegularExpressionMatch& m) { rewriteBold(t, m); });
    runPass(text, image,
            [this](AttributedString& t, const QRegularExpressionMatch& m) { rewriteImage(t, m); });
    return text;
}

void MarkdownParser::rewriteLink(AttributedString& text, const QRegularExpressionMatch& match) {
    const QString address = match.captured(4);
    const int openLength = int(match.capturedLength(1));
    text.remove(int(match.capturedStart(1)), openLength);
    text.remove(int(match.capturedStart(3)) - openLength, int(match.capturedLength(3)));
    const int linkStart = int(match.capturedStart(2)) - openLength;
    const int linkLength = int(match.capturedLength(2));

    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid()) {
        QTextCharFormat format;
        if (url.toString().size() >= 2) {
            format.setAnchor(true);
            format.setAnchorHref(url.toString());
        }
        format.setForeground(Color::accentColor());
        format.setFontUnderline(false);
        format.setUnderlineColor(Qt::transparent);
        text.mergeFormat(linkStart, linkLength, format);
    }
    m_linkMatchesFound = true;
}

void MarkdownParser::rewriteBold(AttributedString& text, const QRegularExpressionMatch& match) {
    const int markerLength = int(match.capturedLength(2));
    text.remove(int(match.capturedStart(2)), markerLength);
    text.remove(int(match.capturedStart(4)) - markerLength, int(match.capturedLength(4)));
    QTextCharFormat format;
    format.setFont(boldFontOfSizeOf(m_font), QTextCharFormat::FontPropertiesAll);
    text.mergeFormat(int(match.capturedStart(3)) - markerLength, int(match.capturedLength(3)), format);
}

void MarkdownParser::rewriteImage(AttributedString& text, const QRegularExpressionMatch& match) {
    const QString name = match.captured(2);
    const int position = int(match.capturedStart(1));
    text.remove(position, int(match.capturedLength(1)));
    const QImage image = Images::named(name);
    if (image.isNull())
        return;
    text.insert(position, AttributedString::attachment(IconAttachment::make(image, m_color, m_font)));
}
