#include "app/Classes/statistics/StatisticsFlowView.h"

#include <cmath>

StatisticsFlowView::StatisticsFlowView(double spacing, QWidget* parent)
    : QWidget(parent), m_spacing(spacing) {}

void StatisticsFlowView::setItems(const QList<QWidget*>& items) {
    m_items = items;
    invalidateLayout();
}

void StatisticsFlowView::resizeEvent(QResizeEvent*) {
    invalidateLayout();
}

void StatisticsFlowView::invalidateLayout() {
    const double width = this->width();
    const double right = width - m_spacing;
    double x = m_spacing;
    double y = m_spacing;
    double rowHeight = 0;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const QSizeF size = m_sizeForItem ? m_sizeForItem(index, width) : QSizeF();
        // Half a point of slack: the sizes are whole columns of a floored unit.
        if (x > m_spacing && x + size.width() > right + 0.5) {
            y += rowHeight + m_spacing;
            x = m_spacing;
            rowHeight = 0;
        }
        m_items[index]->setGeometry(int(std::round(x)), int(std::round(y)),
                                    int(std::max(0.0, std::round(size.width()))),
                                    int(std::max(0.0, std::round(size.height()))));
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    const int contentHeight = int(std::ceil(m_items.isEmpty() ? 0 : y + rowHeight + m_spacing));
    // The scroll area sizes its document to at least this; a changed height comes back here
    // only through a new width.
    if (minimumHeight() != contentHeight)
        setMinimumHeight(contentHeight);
}
