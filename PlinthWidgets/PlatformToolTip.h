#pragma once

#include "PlinthWidgets/AttributedString.h"
#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QMarginsF>
#include <QtGui/QColor>

#include <array>

// The rounded bubble that custom-drawn views show next to the pointer: up to three lines
// (headline, label, sublabel) with the small Markdown of MarkdownParser. It sizes itself
// to its lines whenever they or the padding change, keeping its origin; an empty line
// takes no room. Presses pass through it.
class PlatformToolTip : public PlatformView {
    Q_OBJECT
public:
    explicit PlatformToolTip(QWidget* parent = nullptr);

    static constexpr double labelSpacing = 0;

    QMarginsF contentPadding() const { return m_contentPadding; }
    void setContentPadding(const QMarginsF& padding);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double headlineFontSize() const { return m_headlineFontSize; }
    void setHeadlineFontSize(double size);
    double labelFontSize() const { return m_labelFontSize; }
    void setLabelFontSize(double size);
    double sublabelFontSize() const { return m_sublabelFontSize; }
    void setSublabelFontSize(double size);

    QString headline() const { return m_headline; }
    void setHeadline(const QString& text);
    QString label() const { return m_label; }
    void setLabel(const QString& text);
    QString sublabel() const { return m_sublabel; }
    void setSublabel(const QString& text);

    // Colour changes repaint without resizing.
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);

    // The top-left corner of each line, as the last resize placed it.
    QPointF headlinePosition() const { return m_positions[headlineLine]; }
    QPointF labelPosition() const { return m_positions[labelLine]; }
    QPointF sublabelPosition() const { return m_positions[sublabelLine]; }

protected:
    void redraw(QPainter& painter) override;

private:
    enum LineIndex { headlineLine, labelLine, sublabelLine };
    struct Line {
        LineIndex index;
        AttributedString text;
    };
    QList<Line> presentLines(const QColor& color) const;
    void recalculateSize();
    void setSizeProperty(double& field, double value);
    void setTextProperty(QString& field, const QString& text);

    std::array<QPointF, 3> m_positions;
    QMarginsF m_contentPadding{9, 4, 9, 4};
    double m_cornerRadius = 5;
    double m_sublabelFontSize = 10;
    double m_labelFontSize = 12;
    double m_headlineFontSize = 10;
    QString m_headline;
    QString m_label;
    QString m_sublabel;
    QColor m_bgColor;
    QColor m_titleColor;
};
