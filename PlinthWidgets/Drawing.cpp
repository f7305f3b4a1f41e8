#include "PlinthWidgets/Drawing.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>
#include <QtWidgets/QStyle>

#include <cmath>
#include <numbers>

std::optional<TextVerticalAlignment> textVerticalAlignmentFromRaw(int raw) {
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return TextVerticalAlignment(raw);
}

namespace Drawing {

namespace {

constexpr double kDefaultLineWidth = 1.0;

void setColor(QPainter& painter, const QColor& color, double lineWidth) {
    QPen pen = painter.pen();
    pen.setStyle(Qt::SolidLine);
    pen.setColor(color);
    pen.setWidthF(lineWidth);
    painter.setPen(pen);
    painter.setBrush(color);
}

void fillOrStroke(QPainter& painter, const QPainterPath& path, bool useFill) {
    if (useFill)
        painter.fillPath(path, painter.brush());
    else
        painter.strokePath(path, painter.pen());
}

void setDash(QPainter& painter, const QList<qreal>& dash) {
    QPen pen = painter.pen();
    if (dash.isEmpty()) {
        pen.setStyle(Qt::SolidLine);
    } else {
        // Qt measures dashes in line widths; these lengths are points.
        QList<qreal> pattern;
        const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
        for (qreal length : dash)
            pattern.append(length / width);
        if (pattern.size() % 2 == 1)
            pattern += pattern;
        pen.setDashPattern(pattern);
        pen.setDashOffset(0);
    }
    painter.setPen(pen);
}

ParagraphStyle::LineBreak lineBreak(bool multiline) {
    return multiline ? ParagraphStyle::LineBreak::wordWrapping : ParagraphStyle::LineBreak::truncatingMiddle;
}

AttributedString withParagraph(const AttributedString& text, Qt::Alignment alignment, bool multiline) {
    AttributedString copy(text);
    copy.setParagraphStyle({alignment, lineBreak(multiline)});
    return copy;
}

} // namespace

QRectF anchoredRect(const QPointF& position, const QSizeF& size, Qt::Alignment alignment,
                    TextVerticalAlignment verticalAlignment) {
    double x = position.x();
    if (alignment & Qt::AlignRight)
        x -= size.width();
    else if (alignment & Qt::AlignHCenter)
        x -= size.width() / 2;
    double y = position.y();
    if (verticalAlignment == TextVerticalAlignment::center)
        y -= size.height() / 2;
    else if (verticalAlignment == TextVerticalAlignment::bottom)
        y -= size.height();
    return {x, y, size.width(), size.height()};
}

double roundedToHalfPoint(double value) {
    const double whole = std::trunc(value);
    return value - whole >= 0.5 ? whole + 1 : whole + 0.5;
}

void drawArc(QPainter& painter, const QColor& color, const QPointF& center, double radius, double startAngle,
             double endAngle, bool useFill, double lineWidth, Qt::PenCapStyle lineCap) {
    double start = startAngle - std::numbers::pi / 2;
    double end = endAngle - std::numbers::pi / 2;
    if (end < start) {
        start = 0;
        end = std::abs(end);
    }
    if (useFill) {
        painter.setBrush(color);
    } else {
        QPen pen(color, lineWidth, Qt::SolidLine, lineCap);
        painter.setPen(pen);
    }
    // Qt's angles are degrees growing counter-clockwise on screen; these grow clockwise.
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    const double startDegrees = -start * 180 / std::numbers::pi;
    const double sweepDegrees = -(end - start) * 180 / std::numbers::pi;
    QPainterPath path;
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, sweepDegrees);
    if (useFill)
        painter.fillPath(path, painter.brush());
    else
        painter.strokePath(path, painter.pen());
}

void drawCircle(QPainter& painter, const QRectF& rect, const QColor& color, bool useFill,
                std::optional<double> lineWidth) {
    setColor(painter, color, lineWidth.value_or(kDefaultLineWidth));
    QPainterPath path;
    path.addEllipse(rect);
    fillOrStroke(painter, path, useFill);
}

void drawRect(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, bool useFill) {
    setColor(painter, color, kDefaultLineWidth);
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    fillOrStroke(painter, path, useFill);
}

void drawDashedRect(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color) {
    setColor(painter, color, kDefaultLineWidth);
    setDash(painter, {2, 4});
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.strokePath(path, painter.pen());
    setDash(painter, {});
}

void drawLine(QPainter& painter, const QPointF& start, const QPointF& end, const QColor& color,
              std::optional<double> lineWidth) {
    setColor(painter, color, lineWidth.value_or(kDefaultLineWidth));
    QPainterPath path(start);
    path.lineTo(end);
    painter.strokePath(path, painter.pen());
}

void drawDashedLine(QPainter& painter, const QPointF& start, const QPointF& end, const QColor& color,
                    std::optional<double> lineWidth, const QList<qreal>& dash) {
    setColor(painter, color, lineWidth.value_or(kDefaultLineWidth));
    setDash(painter, dash);
    QPainterPath path(start);
    path.lineTo(end);
    painter.strokePath(path, painter.pen());
    setDash(painter, {});
}

QSizeF sizeForText(const QString& text, const QFont& font, double maxWidth, bool multiline) {
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    AttributedString styled(text, format);
    styled.setParagraphStyle({Qt::AlignLeft, lineBreak(multiline)});
    return sizeForText(styled, maxWidth);
}

QSizeF sizeForText(const AttributedString& text, double maxWidth) {
    const QSizeF size = text.boundingSize(maxWidth);
    return {roundedToHalfPoint(size.width()), roundedToHalfPoint(size.height())};
}

QFont standardFontOf(double size, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
}

void drawText(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, double maxWidth,
              const QColor& color, bool multiline, std::optional<QColor> shadowColor) {
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    drawText(painter, position, AttributedString(text, format), alignment, verticalAlignment, maxWidth,
             multiline, shadowColor);
}

void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    const Qt::LayoutDirection layoutDirection = painter.layoutDirection();
    const Qt::Alignment placed = QStyle::visualAlignment(layoutDirection, alignment) | Qt::AlignAbsolute;
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(rect, int(placed), text);
    painter.setLayoutDirection(layoutDirection);
}

void drawText(QPainter& painter, const QPointF& position, const AttributedString& text,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, double maxWidth,
              bool multiline, std::optional<QColor> shadowColor) {
    const AttributedString styled = withParagraph(text, alignment, multiline);
    const QRectF rect = anchoredRect(position, styled.boundingSize(maxWidth), alignment, verticalAlignment);
    if (shadowColor) {
        // A blur of two points around the text, drawn as a halo of offset copies.
        AttributedString shadow(styled);
        QTextCharFormat format;
        format.setForeground(*shadowColor);
        shadow.mergeFormat(format);
        for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
            shadow.draw(painter, rect.translated(offset));
    }
    styled.draw(painter, rect);
}

PreparedText prepareText(const QString& text, const QFont& font, Qt::Alignment alignment, double maxWidth,
                         const QColor& color, bool multiline) {
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    AttributedString styled(text, format);
    styled.setParagraphStyle({alignment, lineBreak(multiline)});
    const QSizeF size = styled.boundingSize(maxWidth);
    return {std::move(styled), size};
}

void drawText(QPainter& painter, const QPointF& position, const PreparedText& text,
              TextVerticalAlignment verticalAlignment) {
    text.styled.draw(painter, anchoredRect(position, text.size, text.styled.paragraphStyle().alignment,
                                           verticalAlignment));
}

QBrush patternColor(const QColor& color) {
    QImage image(60, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const double left : {-30.0, 0.0, 30.0}) {
        const QRectF bar(left, -75, 10, 150);
        QTransform rotation;
        rotation.translate(bar.center().x(), bar.center().y());
        rotation.rotateRadians(-0.6108652381980153);
        rotation.translate(-bar.center().x(), -bar.center().y());
        QPainterPath path;
        path.addRect(bar);
        painter.fillPath(rotation.map(path), color);
    }
    painter.end();
    return QBrush(image);
}

} // namespace Drawing
