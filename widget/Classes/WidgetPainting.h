#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QPainter;

// What every widget view shares: the background of its scheme, the text styles and the
// message shown instead of figures.
namespace WidgetPainting {

enum class TextStyle { caption2, caption, footnote, callout, body, title2, title };

QColor background(bool dark);
QFont font(TextStyle style, QFont::Weight weight = QFont::Normal);
QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal);
// One line as it is drawn in a width: its font, shrunk by no more than the minimum scale
// until the text fits, and the text, elided only when it does not fit even then.
struct FittedLine {
    QFont font;
    QString text;
};
FittedLine fitLine(const QString& text, const QFont& font, double width, double minimumScale = 1.0);
// Fills the whole widget with the scheme's background.
void fillBackground(QPainter& painter, const QRectF& rect, bool dark);
// One line, shrunk down to fit `rect` when `minimumScale` allows, elided beyond that.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color, Qt::Alignment alignment, double minimumScale = 1.0);
// The sync-disabled message, centred, inset by 10.
void drawMessage(QPainter& painter, const QRectF& rect, const QString& text, bool dark);

} // namespace WidgetPainting
