#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QTextCharFormat>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

// An icon that sits on a text line: its (already tinted) image and its bounds, whose y
// moves it up (negative: down) from the baseline.
struct TextAttachment {
    QImage image;
    QRectF bounds;
};

// How the lines of a styled text are aligned and broken.
struct ParagraphStyle {
    enum class LineBreak { wordWrapping, truncatingMiddle, truncatingTail };
    Qt::Alignment alignment = Qt::AlignLeft;
    LineBreak lineBreak = LineBreak::wordWrapping;
};

// Styled text: a string whose ranges carry character formats (font, colours, link,
// underline) and inline icon attachments, counted in UTF-16 units like QString. A line
// break in the text starts a new paragraph and counts as one unit.
class AttributedString {
public:
    AttributedString();
    explicit AttributedString(const QString& text, const QTextCharFormat& format = {});
    static AttributedString attachment(const TextAttachment& attachment);
    AttributedString(const AttributedString& other);
    AttributedString& operator=(const AttributedString& other);
    AttributedString(AttributedString&&) noexcept;
    AttributedString& operator=(AttributedString&&) noexcept;
    ~AttributedString();

    // The text, with U+FFFC for each attachment and "\n" between paragraphs.
    QString string() const;
    int length() const;
    // The text as HTML for Qt's rich-text widgets: fonts, colours and links carry over;
    // attachments do not.
    QString toHtml() const;
    bool isEmpty() const { return length() == 0; }

    void append(const AttributedString& other);
    void insert(int position, const AttributedString& other);
    void remove(int position, int length);
    // Adds the format's properties over the range, keeping the others.
    void mergeFormat(int position, int length, const QTextCharFormat& format);
    void mergeFormat(const QTextCharFormat& format) { mergeFormat(0, length(), format); }
    // The format of the character at `position`.
    QTextCharFormat formatAt(int position) const;
    std::optional<TextAttachment> attachmentAt(int position) const;

    const ParagraphStyle& paragraphStyle() const { return m_paragraph; }
    void setParagraphStyle(const ParagraphStyle& style);

    // The size the text takes within `maxWidth`: wrapped lines when word wrapping, one
    // line per paragraph cut to `maxWidth` otherwise. Not rounded.
    QSizeF boundingSize(double maxWidth) const;
    // Draws into `rect`, aligned in its width; a truncating style cuts lines wider than it
    // with an ellipsis.
    void draw(QPainter& painter, const QRectF& rect) const;

private:
    QTextDocument& document() const;
    AttributedString withCharactersReplacedByEllipsis(int count) const;
    std::optional<AttributedString> elidedInOneFormat(double width) const;
    AttributedString elidedByCutting(double width) const;

    std::unique_ptr<QTextDocument> m_document;
    ParagraphStyle m_paragraph;
};
