#pragma once

#include "app/Classes/dashboards/DashboardElements.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

namespace DashboardView {

// The billing figures as a row of rings, 10 points apart: each ring shows its figure's
// share of the sum as an arc from the top, clockwise, with the percentage inside and the
// label and value under it. Every ring area is as high as the rings are wide.
class ProgressPieCharts : public QWidget {
public:
    using Element = PieElement;
    static constexpr double kSpacing = 10;

    ProgressPieCharts(const QColor& color, const QList<Element>& elements, bool showRevenue,
                      QWidget* parent = nullptr);

    QList<Element> normalizedElements() const { return normalizedPieElements(m_elements); }
    // The column of each pie at the given width.
    QList<QRectF> columns(double width) const;
    // The stroke width of a ring in a column `width` points wide.
    static double lineWidth(double width);
    QString valueText(const Element& element) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double labelHeight(const QString& text, double width) const;

    QColor m_color;
    QList<Element> m_elements;
    bool m_showRevenue;
    // By width: a layout asks again and again, and each answer lays out every label.
    mutable QHash<int, int> m_heights;
};

} // namespace DashboardView
