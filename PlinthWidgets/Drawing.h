#pragma once

#include "PlinthWidgets/AttributedString.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <optional>

class QPainter;

// Where a text hangs from its anchor point: below it (top), above it (bottom) or centred.
enum class TextVerticalAlignment { top = 0, bottom = 1, center = 2 };
std::optional<TextVerticalAlignment> textVerticalAlignmentFromRaw(int raw);

// The house look of custom drawing: shapes, anchored text, dashes and hatching. Sizes are
// in points, which are the widgets' logical pixels. The colour, line width and cap that an
// operation sets stay set on the painter; a dash is always cleared again.
namespace Drawing {

// t + 1 when the fraction of `value` is at least 0.5, else t + 0.5 (t: `value` cut to a
// whole number): 10.0 and 10.2 give 10.5, 10.5 and 10.7 give 11.
double roundedToHalfPoint(double value);

// Angles in radians: 0 points up from the centre and angles grow clockwise.
void drawArc(QPainter& painter, const QColor& color, const QPointF& center, double radius, double startAngle,
             double endAngle, bool useFill, double lineWidth, Qt::PenCapStyle lineCap);
void drawCircle(QPainter& painter, const QRectF& rect, const QColor& color, bool useFill,
                std::optional<double> lineWidth = std::nullopt);
void drawRect(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, bool useFill);
// 2 points drawn, 4 left out, on the rectangle inset by half a point.
void drawDashedRect(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color);
void drawLine(QPainter& painter, const QPointF& start, const QPointF& end, const QColor& color,
              std::optional<double> lineWidth = std::nullopt);
void drawDashedLine(QPainter& painter, const QPointF& start, const QPointF& end, const QColor& color,
                    std::optional<double> lineWidth, const QList<qreal>& dash);

// The size a text takes within `maxWidth`, both sides rounded up to half points. One line
// cut in the middle, or lines wrapped at words when `multiline`.
QSizeF sizeForText(const QString& text, const QFont& font, double maxWidth, bool multiline);
QSizeF sizeForText(const AttributedString& text, double maxWidth);

// The rectangle of a text of `size` anchored at `position` as drawText anchors it.
QRectF anchoredRect(const QPointF& position, const QSizeF& size, Qt::Alignment alignment,
                    TextVerticalAlignment verticalAlignment);

// The font of all custom-drawn text: the application's font at `size` points.
QFont standardFontOf(double size, QFont::Weight weight = QFont::Normal);

// Draws a text anchored at `position`: right alignment ends it there, centre alignment
// centres it on it, any other starts it there; vertically as TextVerticalAlignment says.
// With a shadow colour the text gets a soft halo of that colour.
void drawText(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, double maxWidth,
              const QColor& color, bool multiline, std::optional<QColor> shadowColor = std::nullopt);
void drawText(QPainter& painter, const QPointF& position, const AttributedString& text,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, double maxWidth,
              bool multiline, std::optional<QColor> shadowColor = std::nullopt);

// A text styled and measured once, for a view that draws the same text on every frame: its
// layout is kept between draws instead of being made anew each time.
struct PreparedText {
    AttributedString styled;
    QSizeF size;
};
PreparedText prepareText(const QString& text, const QFont& font, Qt::Alignment alignment, double maxWidth,
                         const QColor& color, bool multiline);
// Anchored as the drawText above, with the alignment it was prepared with.
void drawText(QPainter& painter, const QPointF& position, const PreparedText& text,
              TextVerticalAlignment verticalAlignment);

// Draws one line of `text` in `rect`: placed by `alignment` as the painter's layout direction
// reads it, and read in the text's own direction, so that a left-to-right name keeps its full
// stop at its end in a right-to-left window.
void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

// A brush that paints diagonal stripes in `color` on a transparent ground.
QBrush patternColor(const QColor& color);

} // namespace Drawing
