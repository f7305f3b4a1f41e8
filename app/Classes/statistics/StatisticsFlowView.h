#pragma once

#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <functional>

// The document of the statistics screen's scroll area: places its items left to right in
// rows, each at the size that `sizeForItem` gives for the view's width, with the same gap
// between items, between rows and around them all. Its height follows the rows.
class StatisticsFlowView : public QWidget {
public:
    using SizeForItem = std::function<QSizeF(qsizetype index, double width)>;

    explicit StatisticsFlowView(double spacing, QWidget* parent = nullptr);

    void setSizeForItem(SizeForItem sizeForItem) { m_sizeForItem = std::move(sizeForItem); }
    // The items in display order; the view does not own them.
    void setItems(const QList<QWidget*>& items);
    const QList<QWidget*>& items() const { return m_items; }
    // Asks every item's size again and places the items for the current width.
    void invalidateLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_spacing;
    SizeForItem m_sizeForItem;
    QList<QWidget*> m_items;
};
