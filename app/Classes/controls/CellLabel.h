#pragma once

#include "PlinthWidgets/AttributedString.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

// One text of a projects row: a single line, cut at its end when too long, with no
// background. It shows plain text in its colour, or styled text with inline icons.
class CellLabel : public QWidget {
public:
    explicit CellLabel(QWidget* parent = nullptr);

    // The text as shown, with U+FFFC for each icon.
    QString text() const;
    void setText(const QString& text);
    // Icons keep their own tint; the text takes the label's colour unless it has its own.
    void setAttributedText(const AttributedString& text);
    bool hasAttributedText() const { return m_attributed.has_value(); }
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& color);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    void setOpacity(double opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    std::optional<AttributedString> m_attributed;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    double m_opacity = 1.0;
};
