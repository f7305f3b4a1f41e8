#pragma once

#include "PlinthWidgets/Drawing.h"

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QPainter;

// Single-line chart texts straight through the font's metrics: the charts measure and draw
// thousands of labels a frame, which the rich-text path of Drawing cannot do in time.
// Sizes are rounded up to half points as Drawing rounds them.
namespace ChartText {

QSizeF size(const QString& text, const QFont& font);
double width(const QString& text, const QFont& font);
// Anchored at `position` as Drawing::drawText anchors; a text wider than `maxWidth` is cut
// in the middle.
void draw(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
          Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, double maxWidth,
          const QColor& color);

} // namespace ChartText
