#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"

#include "app/Classes/export/pdf/PDFBasicLayout.h"
#include "Plinth/Localization.h"

#include <limits>

PDFBasicLayoutPage::PDFBasicLayoutPage(PDFGenerator& generator, PDFBasicLayout& layout)
    : m_generator(generator), m_layout(layout) {}

PDFBasicLayoutPage::~PDFBasicLayoutPage() = default;

void PDFBasicLayoutPage::render() {}

QRectF PDFBasicLayoutPage::drawText(const QString& text, PDFGenerator::Font font, Qt::Alignment alignment,
                                    TextVerticalAlignment verticalAlignment, const QColor& color,
                                    bool multiline, const QPointF& position, double maxWidth) const {
    if (text.isEmpty())
        return QRectF(position, QSizeF(0, 0));
    const QSizeF size = m_generator.sizeForText(text, font, maxWidth, multiline);
    m_generator.drawText(position, text, font, alignment, verticalAlignment, maxWidth, color, multiline);
    const double width = maxWidth < std::numeric_limits<double>::max() ? maxWidth : size.width();
    double x = position.x();
    if (alignment & Qt::AlignRight)
        x -= width;
    else if (alignment & Qt::AlignHCenter)
        x -= width / 2;
    double y = position.y();
    if (verticalAlignment == TextVerticalAlignment::bottom)
        y -= size.height();
    else if (verticalAlignment == TextVerticalAlignment::center)
        y -= size.height() / 2;
    return QRectF(x, y, width, size.height());
}

QRectF PDFBasicLayoutPage::drawFooter(const QString& footer) const {
    const QRectF content = m_generator.contentArea();
    const qsizetype number = m_layout.indexOf(this) + 1;
    const qsizetype count = qsizetype(m_layout.pages().size());
    const QString pageText =
        localized(QStringLiteral("ExportPDFPageNum")).arg(QString::number(number), QString::number(count));
    const double unbounded = std::numeric_limits<double>::infinity();
    const QRectF pageRect =
        drawText(pageText, PDFGenerator::Font::small, Qt::AlignHCenter, TextVerticalAlignment::bottom,
                 Qt::black, false, QPointF(content.center().x(), content.bottom()), unbounded);
    QRectF footerRect =
        drawText(footer, PDFGenerator::Font::regular, Qt::AlignLeft, TextVerticalAlignment::bottom, Qt::black,
                 true, QPointF(content.left(), pageRect.top() - 20), content.width());
    m_generator.drawLine(QPointF(footerRect.left(), footerRect.top() - 5),
                         QPointF(footerRect.left() + content.width(), footerRect.top() - 5),
                         m_generator.veryLightTextColor(), 1.0);
    return QRectF(footerRect.left(), footerRect.top() - 10, content.width(),
                  pageRect.bottom() - footerRect.top() + 10);
}
