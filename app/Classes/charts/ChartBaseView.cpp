#include "app/Classes/charts/ChartBaseView.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/controls/NamedColors.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/Drawing.h"

#include <limits>

ChartBaseView::ChartBaseView(QWidget* parent) : PlatformView(parent) {}

void ChartBaseView::setTitle(const AttributedString& title) {
    m_title = title;
    updateContainerLabels();
}

void ChartBaseView::setSubtitle(const AttributedString& subtitle) {
    m_subtitle = subtitle;
    updateContainerLabels();
}

void ChartBaseView::setTitles(const AttributedString& title, const AttributedString& subtitle) {
    m_title = title;
    m_subtitle = subtitle;
    updateContainerLabels();
}

StatisticsChartContainer* ChartBaseView::container() const {
    return m_container;
}

void ChartBaseView::setContainer(StatisticsChartContainer* container) {
    m_container = container;
    updateContainerLabels();
}

void ChartBaseView::updateContainerLabels() {
    if (m_container)
        m_container->setLabelTexts(title(), m_subtitle);
}

void ChartBaseView::redraw(QPainter& painter) {
    if (!showNoDataHint())
        return;
    Drawing::drawText(painter, QPointF(width() / 2.0, height() / 2.0),
                      localized(QStringLiteral("StatisticsNoChartData")), Charts::standardFont(14),
                      Qt::AlignHCenter, TextVerticalAlignment::center, std::numeric_limits<double>::max(),
                      NamedColors::named(QStringLiteral("titleColor"), 0.8), false);
}
