#include "app/Classes/export/pdf/PDFGenerator.h"

#include "app/Classes/export/pdf/QpdfDocument.h"

#include <QtCore/QBuffer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextLayout>

#include <cmath>
#include <limits>

namespace {

constexpr int resolution = 72;

QFont documentFont(double size, bool bold) {
    // DejaVu Sans ships with the program's fonts and writes its digits at one width, so that
    // columns of figures line up.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

std::unique_ptr<QPdfWriter> makeWriter(QBuffer& buffer, PDFGenerator::PaperSize paperSize) {
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setResolution(resolution);
    const bool letter = paperSize == PDFGenerator::PaperSize::USLetterPortrait ||
                        paperSize == PDFGenerator::PaperSize::USLetterLandscape;
    const bool landscape = paperSize == PDFGenerator::PaperSize::A4Landscape ||
                           paperSize == PDFGenerator::PaperSize::USLetterLandscape;
    writer->setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer->setCreator(QStringLiteral("Velt3"));
    return writer;
}

// A document without pages, which the painter cannot write: it begins a page on its start.
std::optional<QByteArray> emptyDocument() {
    QpdfDocument pdf;
    if (!pdf.makeEmpty())
        return std::nullopt;
    return pdf.written();
}

} // namespace

PDFGenerator::PDFGenerator(PaperSize paperSize, int fontSize, const QMarginsF& pageInsets)
    : m_paperSize(paperSize), m_mediaBox(QPointF(0, 0), pageSize(paperSize)), m_pageInsets(pageInsets),
      m_measureBuffer(std::make_unique<QBuffer>()) {
    m_measureDevice = makeWriter(*m_measureBuffer, paperSize);
    // Fonts of the measuring resolution share one font engine with every metrics and layout
    // made from them; a font of another resolution looks its engine up again for each text.
    const auto deviceFont = [&](double size, bool bold) {
        return QFont(documentFont(size, bold), m_measureDevice.get());
    };
    const double base = fontSize;
    m_fonts[size_t(Font::pageTitle)] = deviceFont(std::round(base * 1.8), true);
    m_fonts[size_t(Font::header)] = deviceFont(std::round(base * 1.4), true);
    m_fonts[size_t(Font::smallHeader)] = deviceFont(std::round(base * 1.2), true);
    m_fonts[size_t(Font::large)] = deviceFont(std::round(base * 1.2), false);
    m_fonts[size_t(Font::strong)] = deviceFont(base, true);
    m_fonts[size_t(Font::regular)] = deviceFont(base, false);
    m_fonts[size_t(Font::small)] = deviceFont(base * 0.9, false);
    m_fonts[size_t(Font::smallStrong)] = deviceFont(base * 0.9, true);
    const double capHeight = QFontMetricsF(font(Font::regular), m_measureDevice.get()).capHeight();
    m_rowSpacing = std::round(capHeight * 0.7);
    m_columnSpacing = std::round(capHeight * 0.8);
}

PDFGenerator::~PDFGenerator() {
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QSizeF PDFGenerator::pageSize(PaperSize paperSize) {
    switch (paperSize) {
    case PaperSize::A4Portrait:
        return {595, 842};
    case PaperSize::A4Landscape:
        return {842, 595};
    case PaperSize::USLetterPortrait:
        return {612, 792};
    case PaperSize::USLetterLandscape:
        return {792, 612};
    }
    return {595, 842};
}

QPainter* PDFGenerator::pdfContext() const {
    return m_pageOpen ? m_painter.get() : nullptr;
}

void PDFGenerator::beginDocument() {
    m_pdfData.reset();
    m_buffer = std::make_unique<QBuffer>();
    if (!m_buffer->open(QIODevice::WriteOnly)) {
        m_buffer.reset();
        return;
    }
    m_writer = makeWriter(*m_buffer, m_paperSize);
    m_painter = std::make_unique<QPainter>();
    m_documentOpen = true;
    m_pageCount = 0;
}

void PDFGenerator::endDocument() {
    if (!m_documentOpen)
        return;
    m_pageOpen = false;
    m_documentOpen = false;
    if (m_pageCount == 0) {
        m_pdfData = emptyDocument();
    } else if (m_painter->end()) {
        m_pdfData = m_buffer->data();
    }
    m_painter.reset();
    m_writer.reset();
    m_buffer.reset();
}

void PDFGenerator::beginPage() {
    if (!m_documentOpen || m_pageOpen)
        return;
    if (m_pageCount == 0) {
        if (!m_painter->begin(m_writer.get())) {
            m_documentOpen = false;
            return;
        }
        m_painter->setRenderHint(QPainter::Antialiasing);
    } else {
        m_writer->newPage();
    }
    ++m_pageCount;
    m_pageOpen = true;
    m_painterFont.reset();
}

void PDFGenerator::endPage() {
    m_pageOpen = false;
}

QList<PDFGenerator::Line> PDFGenerator::lines(const QString& text, Font font, double maxWidth,
                                              bool multiline) const {
    const QFont& chosen = m_fonts[size_t(font)];
    const QFontMetricsF metrics(chosen, m_measureDevice.get());
    const bool bounded = std::isfinite(maxWidth) && maxWidth < 1e7;
    const double width = std::max(bounded ? maxWidth : 1e7, 1.0);
    QList<Line> result;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (!multiline) {
            // Eliding keeps a text that fits whole, so most texts are shaped once, not twice. A
            // text with the separator of length variants is left to eliding, which picks one.
            const double natural = metrics.horizontalAdvance(paragraph);
            if (!bounded || (natural <= width && !paragraph.contains(QChar(0x9c)))) {
                result.append({paragraph, natural});
                continue;
            }
            const QString shown = metrics.elidedText(paragraph, Qt::ElideMiddle, width);
            result.append({shown, metrics.horizontalAdvance(shown)});
            continue;
        }
        if (paragraph.isEmpty()) {
            result.append({QString(), 0});
            continue;
        }
        QTextLayout layout(paragraph, chosen, m_measureDevice.get());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            result.append({paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return result;
}

const PDFGenerator::Measured& PDFGenerator::measured(const QString& text, Font font, double maxWidth,
                                                     bool multiline) const {
    const MeasureKey key{text, int(font), maxWidth, multiline};
    if (const auto known = m_measured.constFind(key); known != m_measured.cend())
        return *known;
    Measured result{lines(text, font, maxWidth, multiline), {}};
    double width = 0;
    for (const Line& line : std::as_const(result.lines))
        width = std::max(width, line.width);
    const double lineHeight = QFontMetricsF(m_fonts[size_t(font)], m_measureDevice.get()).lineSpacing();
    result.size = QSizeF(Drawing::roundedToHalfPoint(width),
                         Drawing::roundedToHalfPoint(lineHeight * double(result.lines.size())));
    return *m_measured.insert(key, std::move(result));
}

QSizeF PDFGenerator::sizeForText(const QString& text, Font font, double maxWidth, bool multiline) const {
    return measured(text, font, maxWidth, multiline).size;
}

void PDFGenerator::drawText(const QPointF& position, const QString& text, Font font, Qt::Alignment alignment,
                            TextVerticalAlignment verticalAlignment, double maxWidth, const QColor& color,
                            bool multiline) const {
    QPainter* painter = pdfContext();
    if (!painter)
        return;
    const Measured& shown = measured(text, font, maxWidth, multiline);
    const QSizeF& size = shown.size;
    const QRectF box = Drawing::anchoredRect(position, size, alignment, verticalAlignment);
    const double x = box.x();
    const QFont& chosen = m_fonts[size_t(font)];
    const QFontMetricsF metrics(chosen, m_measureDevice.get());
    // Setting a font gives the painter a font of its own, whose engine each text looks up
    // again: only a change of font is set.
    if (m_painterFont != font) {
        painter->setFont(chosen);
        m_painterFont = font;
    }
    painter->setPen(color);
    double baseline = box.y() + metrics.ascent();
    for (const Line& line : shown.lines) {
        double left = x;
        if (alignment & Qt::AlignRight)
            left = x + size.width() - line.width;
        else if (alignment & Qt::AlignHCenter)
            left = x + (size.width() - line.width) / 2;
        if (!line.text.isEmpty())
            painter->drawText(QPointF(left, baseline), line.text);
        baseline += metrics.lineSpacing();
    }
}

void PDFGenerator::drawLine(const QPointF& start, const QPointF& end, const QColor& color,
                            double lineWidth) const {
    if (QPainter* painter = pdfContext())
        Drawing::drawLine(*painter, start, end, color, lineWidth);
}
