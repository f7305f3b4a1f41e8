#include "PlinthWidgets/AttributedString.h"

#include <QtCore/QObject>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextObjectInterface>

namespace {

constexpr int kAttachmentObjectType = QTextFormat::UserObject + 1;
constexpr int kAttachmentImage = QTextFormat::UserProperty + 1;
constexpr int kAttachmentBounds = QTextFormat::UserProperty + 2;
// Widths from here on count as unlimited.
constexpr double kUnlimited = 1.0e7;

// Lays out and draws icon attachments: the layout sees the icon's size, the drawing
// moves it by the attachment's offset from the baseline.
class AttachmentHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        return format.property(kAttachmentBounds).toRectF().size();
    }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const QRectF bounds = format.property(kAttachmentBounds).toRectF();
        const QImage image = format.property(kAttachmentImage).value<QImage>();
        painter->drawImage(rect.translated(0, -bounds.y()), image);
    }
};

AttachmentHandler* attachmentHandler() {
    static AttachmentHandler* handler = new AttachmentHandler;
    return handler;
}

std::unique_ptr<QTextDocument> newDocument() {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    document->documentLayout()->registerHandler(kAttachmentObjectType, attachmentHandler());
    return document;
}

// Copies every paragraph and fragment of `source` at the cursor, formats included.
void insertDocument(QTextCursor& cursor, const QTextDocument& source) {
    bool first = true;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        if (!first)
            cursor.insertBlock();
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                cursor.insertText(fragment.text(), fragment.charFormat());
        }
    }
}

// Setting a width lays the whole document out again, even the width it has: a text drawn on
// every frame keeps its layout.
void layOut(QTextDocument& document, double width) {
    if (document.textWidth() != width)
        document.setTextWidth(width);
}

QTextCursor selection(QTextDocument& document, int position, int length) {
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

AttributedString::AttributedString() : m_document(newDocument()) {}

AttributedString::AttributedString(const QString& text, const QTextCharFormat& format)
    : m_document(newDocument()) {
    QTextCursor cursor(m_document.get());
    cursor.insertText(text, format);
}

AttributedString AttributedString::attachment(const TextAttachment& attachment) {
    QTextCharFormat format;
    format.setObjectType(kAttachmentObjectType);
    format.setProperty(kAttachmentImage, attachment.image);
    format.setProperty(kAttachmentBounds, attachment.bounds);
    return AttributedString(QString(QChar::ObjectReplacementCharacter), format);
}

AttributedString::AttributedString(const AttributedString& other)
    : m_document(newDocument()), m_paragraph(other.m_paragraph) {
    QTextCursor cursor(m_document.get());
    insertDocument(cursor, *other.m_document);
    setParagraphStyle(m_paragraph);
}

AttributedString& AttributedString::operator=(const AttributedString& other) {
    if (this != &other)
        *this = AttributedString(other);
    return *this;
}

AttributedString::AttributedString(AttributedString&&) noexcept = default;
AttributedString& AttributedString::operator=(AttributedString&&) noexcept = default;
AttributedString::~AttributedString() = default;

QTextDocument& AttributedString::document() const {
    return *m_document;
}

QString AttributedString::toHtml() const {
    return m_document->toHtml();
}

QString AttributedString::string() const {
    QString text = m_document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

int AttributedString::length() const {
    return m_document->characterCount() - 1;
}

void AttributedString::append(const AttributedString& other) {
    insert(length(), other);
}

void AttributedString::insert(int position, const AttributedString& other) {
    QTextCursor cursor(m_document.get());
    cursor.setPosition(position);
    insertDocument(cursor, *other.m_document);
    setParagraphStyle(m_paragraph);
}

void AttributedString::remove(int position, int length) {
    if (length > 0)
        selection(*m_document, position, length).removeSelectedText();
}

void AttributedString::mergeFormat(int position, int length, const QTextCharFormat& format) {
    if (length > 0)
        selection(*m_document, position, length).mergeCharFormat(format);
}

QTextCharFormat AttributedString::formatAt(int position) const {
    QTextCursor cursor(m_document.get());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

std::optional<TextAttachment> AttributedString::attachmentAt(int position) const {
    const QTextCharFormat format = formatAt(position);
    if (format.objectType() != kAttachmentObjectType)
        return std::nullopt;
    return TextAttachment{format.property(kAttachmentImage).value<QImage>(),
                          format.property(kAttachmentBounds).toRectF()};
}

void AttributedString::setParagraphStyle(const ParagraphStyle& style) {
    m_paragraph = style;
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(style.alignment);
    cursor.mergeBlockFormat(block);
    QTextOption option = m_document->defaultTextOption();
    option.setWrapMode(style.lineBreak == ParagraphStyle::LineBreak::wordWrapping ? QTextOption::WordWrap
                                                                                  : QTextOption::NoWrap);
    m_document->setDefaultTextOption(option);
}

QSizeF AttributedString::boundingSize(double maxWidth) const {
    QTextDocument& doc = document();
    const bool wraps = m_paragraph.lineBreak == ParagraphStyle::LineBreak::wordWrapping;
    layOut(doc, wraps && maxWidth < kUnlimited ? maxWidth : -1);
    const double width = doc.idealWidth();
    const double height = doc.size().height();
    return {wraps ? width : std::min(width, maxWidth), isEmpty() ? 0.0 : height};
}

AttributedString AttributedString::withCharactersReplacedByEllipsis(int count) const {
    const int start = m_paragraph.lineBreak == ParagraphStyle::LineBreak::truncatingMiddle
                          ? (length() - count) / 2
                          : length() - count;
    AttributedString result(*this);
    result.remove(start, count);
    result.insert(start, AttributedString(QStringLiteral("\u2026"), formatAt(std::max(0, start - 1))));
    return result;
}

std::optional<AttributedString> AttributedString::elidedInOneFormat(double width) const {
    // Text in a single format on one line, the common case, is cut by its font's metrics at once.
    const QTextBlock block = m_document->begin();
    if (block.next().isValid())
        return std::nullopt;
    auto fragments = block.begin();
    if (fragments.atEnd() || !(++fragments).atEnd())
        return std::nullopt;
    const QTextCharFormat format = block.begin().fragment().charFormat();
    if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
        return std::nullopt;
    const Qt::TextElideMode mode = m_paragraph.lineBreak == ParagraphStyle::LineBreak::truncatingMiddle
                                       ? Qt::ElideMiddle
                                       : Qt::ElideRight;
    AttributedString result(QFontMetricsF(format.font()).elidedText(string(), mode, width), format);
    result.setParagraphStyle(m_paragraph);
    return result;
}

AttributedString AttributedString::elidedByCutting(double width) const {
    // The fewest characters taken out that let the rest and the ellipsis fit.
    int low = 1, high = length();
    while (low < high) {
        const int cut = (low + high) / 2;
        const AttributedString candidate = withCharactersReplacedByEllipsis(cut);
        candidate.document().setTextWidth(-1);
        if (candidate.document().idealWidth() <= width)
            high = cut;
        else
            low = cut + 1;
    }
    return withCharactersReplacedByEllipsis(high);
}

void AttributedString::draw(QPainter& painter, const QRectF& rect) const {
    const AttributedString* text = this;
    std::optional<AttributedString> elided;
    if (m_paragraph.lineBreak != ParagraphStyle::LineBreak::wordWrapping && length() > 1) {
        layOut(document(), -1);
        if (document().idealWidth() > rect.width()) {
            elided = elidedInOneFormat(rect.width());
            if (!elided)
                elided = elidedByCutting(rect.width());
            text = &*elided;
        }
    }
    QTextDocument& doc = text->document();
    layOut(doc, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, rect.width(), std::max(rect.height(), doc.size().height()));
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

#include "AttributedString.moc"
