#include "app/Classes/controls/CellLabel.h"

#include "PlinthWidgets/Drawing.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QStyle>

#include <cmath>

CellLabel::CellLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString CellLabel::text() const {
    return m_attributed ? m_attributed->string() : m_text;
}

void CellLabel::setText(const QString& text) {
    m_text = text;
    m_attributed.reset();
    updateGeometry();
    update();
}

void CellLabel::setAttributedText(const AttributedString& text) {
    m_attributed = text;
    m_text.clear();
    updateGeometry();
    update();
}

void CellLabel::setTextColor(const QColor& color) {
    m_color = color;
    update();
}

void CellLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void CellLabel::setOpacity(double opacity) {
    m_opacity = opacity;
    update();
}

QSize CellLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    if (m_attributed) {
        const QSizeF size = m_attributed->boundingSize(1e6);
        return {int(std::ceil(size.width())), int(std::ceil(std::max(size.height(), metrics.height())))};
    }
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

void CellLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_attributed) {
        AttributedString shown = *m_attributed;
        QTextCharFormat color;
        color.setForeground(m_color);
        shown.mergeFormat(color);
        // Placed by the painter's direction, as a plain text is; a document would place it by
        // the direction of its own letters.
        if (painter.layoutDirection() == Qt::RightToLeft) {
            ParagraphStyle placed = shown.paragraphStyle();
            placed.alignment = QStyle::visualAlignment(Qt::RightToLeft, placed.alignment) | Qt::AlignAbsolute;
            shown.setParagraphStyle(placed);
        }
        const double height = shown.boundingSize(width()).height();
        shown.draw(painter, QRectF(0, (height < this->height() ? (this->height() - height) / 2 : 0), width(),
                                   std::min<double>(height, this->height())));
        return;
    }
    painter.setFont(font());
    painter.setPen(m_color);
    const QString shown = QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
    Drawing::drawTextLine(painter, rect(), m_alignment | Qt::AlignVCenter, shown);
}
