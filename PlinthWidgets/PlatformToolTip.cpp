#include "PlinthWidgets/PlatformToolTip.h"

#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/MarkdownParser.h"

#include <QtGui/QPainter>

#include <cmath>
#include <limits>

PlatformToolTip::PlatformToolTip(QWidget* parent)
    : PlatformView(parent), m_bgColor(Color::systemBackgroundColor()),
      m_titleColor(Color::systemTitleColor()) {
    resize(0, 0);
}

void PlatformToolTip::setContentPadding(const QMarginsF& padding) {
    m_contentPadding = padding;
    recalculateSize();
    setViewNeedsRedraw(true);
}

void PlatformToolTip::setCornerRadius(double radius) {
    setSizeProperty(m_cornerRadius, radius);
}

void PlatformToolTip::setHeadlineFontSize(double size) {
    setSizeProperty(m_headlineFontSize, size);
}

void PlatformToolTip::setLabelFontSize(double size) {
    setSizeProperty(m_labelFontSize, size);
}

void PlatformToolTip::setSublabelFontSize(double size) {
    setSizeProperty(m_sublabelFontSize, size);
}

void PlatformToolTip::setHeadline(const QString& text) {
    setTextProperty(m_headline, text);
}

void PlatformToolTip::setLabel(const QString& text) {
    setTextProperty(m_label, text);
}

void PlatformToolTip::setSublabel(const QString& text) {
    setTextProperty(m_sublabel, text);
}

void PlatformToolTip::setBgColor(const QColor& color) {
    m_bgColor = color;
    setViewNeedsRedraw(true);
}

void PlatformToolTip::setTitleColor(const QColor& color) {
    m_titleColor = color;
    setViewNeedsRedraw(true);
}

void PlatformToolTip::setSizeProperty(double& field, double value) {
    if (field == value)
        return;
    field = value;
    recalculateSize();
    setViewNeedsRedraw(true);
}

void PlatformToolTip::setTextProperty(QString& field, const QString& text) {
    if (field == text)
        return;
    field = text;
    recalculateSize();
    setViewNeedsRedraw(true);
}

QList<PlatformToolTip::Line> PlatformToolTip::presentLines(const QColor& color) const {
    QList<Line> lines;
    const auto add = [&](LineIndex index, const QString& text, double size) {
        if (!text.isEmpty())
            lines.append({index, MarkdownParser(text, Drawing::standardFontOf(size), color).parsedString()});
    };
    add(headlineLine, m_headline, m_headlineFontSize);
    add(labelLine, m_label, m_labelFontSize);
    add(sublabelLine, m_sublabel, m_sublabelFontSize);
    return lines;
}

void PlatformToolTip::recalculateSize() {
    double width = 0;
    double height = 0;
    double y = m_contentPadding.top();
    for (const Line& line : presentLines(Qt::white)) {
        const QSizeF size = Drawing::sizeForText(line.text, std::numeric_limits<double>::max());
        width = std::ceil(std::max(width, size.width()));
        height += size.height() + labelSpacing;
        m_positions[line.index] = QPointF(m_contentPadding.left(), y);
        y += std::ceil(size.height()) + labelSpacing;
    }
    resize(int(std::ceil(width + m_contentPadding.left() + m_contentPadding.right())),
           int(std::ceil(height + m_contentPadding.top() + m_contentPadding.bottom())));
}

void PlatformToolTip::redraw(QPainter& painter) {
    const double textWidth = width() - m_contentPadding.left() - m_contentPadding.right();
    Drawing::drawRect(painter, QRectF(rect()), m_cornerRadius, m_bgColor, true);
    for (const Line& line : presentLines(m_titleColor))
        Drawing::drawText(painter, m_positions[line.index], line.text, Qt::AlignLeft,
                          TextVerticalAlignment::top, textWidth, false);
}
