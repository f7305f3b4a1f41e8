#pragma once

#include "app/Classes/dashboards/DashboardElements.h"

#include <QtGui/QColor>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

class DashboardLabel;
class QHBoxLayout;

namespace DashboardView {

// A rounded bar filled to a share, with the share as a percentage after it when asked.
// The fill is clamped to the bar; the percentage is not (1.5 reads "150%").
class ProgressBar : public QWidget {
public:
    static constexpr double kHeight = 20;
    static constexpr double kCornerRadius = 10;
    static constexpr double kSpacing = 8;

    ProgressBar(double progress, const QColor& color, bool showPercent, QWidget* parent = nullptr);

    void setProgress(double progress, const QColor& color);
    double progress() const { return m_progress; }
    // The share drawn: within 0 and 1, 0 for no number.
    static double clampedProgress(double progress);
    // The cut of the fill: a rectangle from the origin, rounded only from a tenth on, so that
    // a small fill ends straight.
    static QPainterPath clipRectangle(double progress, const QSizeF& barSize);
    // The bar's own rectangle: the width the percentage leaves.
    QRectF barRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    QColor m_color;
    bool m_showPercent;
};

// A bar with up to two lines above it: the header, then the second line.
class ProgressTextBar : public QWidget {
public:
    ProgressTextBar(double progress, const QColor& color, const QString& topText, const QString& bottomText,
                    bool showPercent, QWidget* parent = nullptr);
};

// One period: a text at each end above its bar and one under it; faded when not enabled.
class ProgressMonthElement : public QWidget {
public:
    using Element = ProgressMonthElementData;

    explicit ProgressMonthElement(const Element& data, QWidget* parent = nullptr);

    const Element& data() const { return m_data; }
    void setData(const Element& data);

private:
    Element m_data;
    DashboardLabel* m_left;
    DashboardLabel* m_right;
    DashboardLabel* m_center;
    ProgressBar* m_bar;
};

// The row of period elements, sharing its width, 20 points apart. An element whose id is
// still in the list is updated in place.
class ProgressMonthBar : public QWidget {
public:
    explicit ProgressMonthBar(QWidget* parent = nullptr);

    void setData(const QList<ProgressMonthElementData>& data, int direction);
    QList<ProgressMonthElement*> elements() const { return m_elements; }

private:
    QHBoxLayout* m_row;
    QList<ProgressMonthElement*> m_elements;
};

} // namespace DashboardView
