#pragma once

#include <QtGui/QColor>

// Colours are kept and exchanged as integers 0xRRGGBB; these helpers convert, mix and
// judge platform colours. Components are read in device RGB; a colour that has none
// (an invalid colour) reads as all zero.
namespace Color {

QColor fromHexValue(quint32 hexValue, double alpha = 1.0);
// Reads one hexadecimal number, skipping any "#" before it and an optional "0x";
// anything unreadable gives black.
QColor fromHexString(const QString& text);

QColor scaled(const QColor& color, double redFactor, double greenFactor, double blueFactor,
              double alphaFactor);
// (1 − amount) × this + amount × other, for every component and alpha.
QColor mixed(const QColor& color, const QColor& other, double amount);
QColor mixedWithHexValue(const QColor& color, quint32 hexValue, double alpha, double amount);

// Each component times 255, cut towards zero.
quint32 hexColor(const QColor& color);
// "#RRGGBB" in upper case.
QString hexCode(const QColor& color);

double luminance(const QColor& color);
// `darkText` on a background whose luminance is above `threshold`, else `lightText`.
QColor readableTextColor(const QColor& background, double threshold, const QColor& lightText,
                         const QColor& darkText);

// How two opaque colours stand apart, from 1 (the same) to 21 (black on white), by their
// relative luminance in sRGB; 4.5 is the least for ordinary text to read well.
double contrastRatio(const QColor& first, const QColor& second);
// `text` moved `amount` of the way towards `background`, or less, as far as it keeps
// `minimumRatio` against the background; `text` itself when even it falls short.
QColor dimmedTextColor(const QColor& text, const QColor& background, double amount, double minimumRatio);

QColor alphaColor(const QColor& color, double alpha);
// One of 255 greys-to-white steps: 0xFFFFFF / (random % 255 + 1).
QColor randomColor();

// The control background and control text colours of the application's current palette.
QColor systemBackgroundColor();
QColor systemTitleColor();
// The application's accent: links and highlighted controls.
QColor accentColor();

} // namespace Color
