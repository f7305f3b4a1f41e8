#pragma once

#include "app/Classes/charts/StatisticsChartContainer.h"

#include "PlinthWidgets/AttributedString.h"
#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

#include <functional>

// The base of every chart view: the title and subtitle that the holding item shows, a weak
// link to that item, the right-click handler that the screen installs, and the centred
// no-data hint.
class ChartBaseView : public PlatformView {
    Q_OBJECT
public:
    using RightClickHandler = std::function<void(const QDateTime& date, const QPointF& position)>;

    const RightClickHandler& rightClickHandler() const { return m_rightClickHandler; }
    void setRightClickHandler(RightClickHandler handler) { m_rightClickHandler = std::move(handler); }

    // A chart may compose its own title.
    virtual AttributedString title() const { return m_title; }
    void setTitle(const AttributedString& title);
    const AttributedString& subtitle() const { return m_subtitle; }
    void setSubtitle(const AttributedString& subtitle);
    // Both at once, so that the item lays its labels out once.
    void setTitles(const AttributedString& title, const AttributedString& subtitle);

    StatisticsChartContainer* container() const;
    // Copies title and subtitle into the item at once; none leaves the former item's labels.
    void setContainer(StatisticsChartContainer* container);

    virtual bool showNoDataHint() const { return m_showNoDataHint; }
    virtual void setShowNoDataHint(bool show) { m_showNoDataHint = show; }

protected:
    explicit ChartBaseView(QWidget* parent = nullptr);

    // The no-data hint; charts that draw call this first, so that the hint lies under them.
    void redraw(QPainter& painter) override;

private:
    void updateContainerLabels();

    RightClickHandler m_rightClickHandler;
    AttributedString m_title;
    AttributedString m_subtitle;
    QPointer<StatisticsChartContainer> m_container;
    bool m_showNoDataHint = false;
};
