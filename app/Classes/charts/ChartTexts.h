#pragma once

#include "PlinthWidgets/Drawing.h"

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QPainter;

namespace ChartTexts {

// A chart value as text: money through the shared currency formatter (the plain number
// formatter without a currency), time through the shared duration formatter with minutes.
// Empty when there is nothing to format with.
QString valueText(double value, bool showRevenue);

// One line of plain text, unbroken and uncut: its size, and drawn anchored at `position`
// as Drawing::drawText anchors. Charts draw hundreds of labels a frame, too many to lay each
// out as a rich-text document.
QSizeF lineSize(const QString& text, const QFont& font);
void drawLine(QPainter& painter, const QPointF& position, const QString& text, const QFont& font,
              Qt::Alignment alignment, TextVerticalAlignment verticalAlignment, const QColor& color);

} // namespace ChartTexts
