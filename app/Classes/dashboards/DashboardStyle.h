#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

// The dashboard's text styles and its text colour ("titleColor", looked up after the theme).
namespace DashboardStyle {

QFont title(QFont::Weight weight = QFont::Bold);
QFont headline(QFont::Weight weight = QFont::DemiBold);
QFont subheadline(QFont::Weight weight = QFont::Medium);
QFont caption(QFont::Weight weight = QFont::Medium);
QColor titleColor();

} // namespace DashboardStyle

// One line of text in one font and colour. Short of room it first shrinks, down to
// `minimumScale` of its size, and then ends in an ellipsis.
class DashboardLabel : public QWidget {
public:
    DashboardLabel(const QString& text, const QFont& font, const QColor& color, double minimumScale = 1.0,
                   QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    // The font the text is drawn in at the current width.
    QFont fittedFont() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_minimumScale;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
