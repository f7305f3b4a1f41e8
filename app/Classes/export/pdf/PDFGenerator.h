#pragma once

#include "PlinthWidgets/Drawing.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMarginsF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <array>
#include <memory>
#include <optional>

class QBuffer;
class QPainter;
class QPdfWriter;

// One PDF document while it is produced: the page geometry in points (origin top left), the
// fonts derived from one base size, the spacings and colours its pages share, and the
// painter, which exists only while the document is written. Without it every drawing call
// only measures, which is how pages are filled before the document is opened. Used on one
// thread only.
class PDFGenerator {
public:
    enum class PaperSize { A4Portrait = 0, A4Landscape = 1, USLetterPortrait = 2, USLetterLandscape = 3 };
    enum class Font { pageTitle, header, smallHeader, large, strong, regular, small, smallStrong };

    PDFGenerator(PaperSize paperSize, int fontSize, const QMarginsF& pageInsets);
    ~PDFGenerator();
    PDFGenerator(const PDFGenerator&) = delete;
    PDFGenerator& operator=(const PDFGenerator&) = delete;

    static QSizeF pageSize(PaperSize paperSize);

    PaperSize paperSize() const { return m_paperSize; }
    const QRectF& mediaBox() const { return m_mediaBox; }
    const QMarginsF& pageInsets() const { return m_pageInsets; }
    // The media box minus the insets.
    QRectF contentArea() const { return m_mediaBox.marginsRemoved(m_pageInsets); }
    const QFont& font(Font font) const { return m_fonts[size_t(font)]; }
    double rowSpacing() const { return m_rowSpacing; }
    double columnSpacing() const { return m_columnSpacing; }
    QColor textColor() const { return Qt::black; }
    QColor lightTextColor() const { return QColor(0x45, 0x45, 0x45); }
    QColor veryLightTextColor() const { return QColor(0xCE, 0xCE, 0xCE); }

    // The complete document once endDocument() ran; none before and when it failed.
    const std::optional<QByteArray>& pdfData() const { return m_pdfData; }
    // The painter of the page being written; null while measuring.
    QPainter* pdfContext() const;

    void beginDocument();
    void endDocument();
    void beginPage();
    void endPage();

    // The size of a text within `maxWidth`, both sides rounded up to half points: one line
    // shortened in the middle (line breaks still break), or wrapped at words (inside a word
    // where one word is too wide) when `multiline`. The lines and their size are remembered:
    // pages measure the same texts after every row they add, and draw what they measured.
    QSizeF sizeForText(const QString& text, Font font, double maxWidth, bool multiline) const;
    // Draws the text measured as above, `position` its left edge, centre or right edge and
    // its top, bottom or middle; nothing without a painter.
    void drawText(const QPointF& position, const QString& text, Font font, Qt::Alignment alignment,
                  TextVerticalAlignment verticalAlignment, double maxWidth, const QColor& color,
                  bool multiline) const;
    void drawLine(const QPointF& start, const QPointF& end, const QColor& color, double lineWidth) const;

private:
    struct MeasureKey {
        QString text;
        int font;
        double maxWidth;
        bool multiline;
        bool operator==(const MeasureKey& other) const = default;
    };
    friend size_t qHash(const MeasureKey& key, size_t seed) {
        return qHashMulti(seed, key.text, key.font, key.maxWidth, key.multiline);
    }
    struct Line {
        QString text;
        double width;
    };
    struct Measured {
        QList<Line> lines;
        QSizeF size;
    };
    // The lines and their size, laid out on the first call for the text, font, width and wrapping.
    const Measured& measured(const QString& text, Font font, double maxWidth, bool multiline) const;
    // The lines a text is drawn in, each with its width.
    QList<Line> lines(const QString& text, Font font, double maxWidth, bool multiline) const;

    PaperSize m_paperSize;
    QRectF m_mediaBox;
    QMarginsF m_pageInsets;
    std::array<QFont, 8> m_fonts;
    double m_rowSpacing = 0;
    double m_columnSpacing = 0;
    // Measures at 72 dpi, the resolution the document is written in.
    std::unique_ptr<QBuffer> m_measureBuffer;
    std::unique_ptr<QPdfWriter> m_measureDevice;
    mutable QHash<MeasureKey, Measured> m_measured;
    std::optional<QByteArray> m_pdfData;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    // The font last set on the painter on this page.
    mutable std::optional<Font> m_painterFont;
    bool m_documentOpen = false;
    bool m_pageOpen = false;
    int m_pageCount = 0;
};
