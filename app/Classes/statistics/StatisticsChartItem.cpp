#include "app/Classes/statistics/StatisticsChartItem.h"

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/controls/NamedColors.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

namespace {

constexpr double kCornerRadius = 8;
constexpr double kSubtitleAlpha = 0.7;

QLabel* makeLabel(QWidget* parent, Qt::Alignment alignment, double fontSize) {
    auto* label = new QLabel(parent);
    label->setFont(Charts::standardFont(fontSize));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(false);
    // One line: a text wider than the card is cut at its end.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setAutoFillBackground(false);
    return label;
}

void setTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

StatisticsChartItem::StatisticsChartItem(QWidget* parent)
    : StatisticsChartContainer(parent), m_titleLabel(makeLabel(this, Qt::AlignRight, 17)),
      m_subtitleLabel(makeLabel(this, Qt::AlignLeft, 12)) {
    setTextColor(*m_titleLabel, NamedColors::named(QStringLiteral("titleColor")));
    setTextColor(*m_subtitleLabel, NamedColors::named(QStringLiteral("titleColor")));
}

StatisticsChartItem::~StatisticsChartItem() {
    // The chart belongs to the screen's cache of charts, not to the card.
    if (m_chart && m_chart->parentWidget() == this)
        m_chart->setParent(nullptr);
}

void StatisticsChartItem::setLabelTexts(const AttributedString& title, const AttributedString& subtitle) {
    const QString titleHtml = title.toHtml();
    const QString subtitleHtml = subtitle.toHtml();
    // Rich text is parsed and laid out anew on every change: texts that stay are not set again.
    if (titleHtml == m_titleLabel->text() && subtitleHtml == m_subtitleLabel->text())
        return;
    m_titleLabel->setText(titleHtml);
    m_subtitleLabel->setText(subtitleHtml);
    layoutContents();
}

void StatisticsChartItem::setChart(ChartBaseView* chart) {
    if (m_chart && m_chart->parentWidget() == this) {
        m_chart->hide();
        m_chart->setParent(nullptr);
    }
    m_chart = chart;
    if (!chart)
        return;
    m_hasCard = true;
    setTextColor(*m_subtitleLabel, NamedColors::named(QStringLiteral("titleColor"), kSubtitleAlpha));
    setTextColor(*m_titleLabel, NamedColors::named(QStringLiteral("titleColor")));
    chart->setParent(this);
    chart->stackUnder(m_titleLabel);
    chart->show();
    chart->setContainer(this);
    layoutContents();
    update();
}

void StatisticsChartItem::paintEvent(QPaintEvent*) {
    if (!m_hasCard)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::named(QStringLiteral("subtaskBackgroundColor_macOS")));
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void StatisticsChartItem::resizeEvent(QResizeEvent*) {
    layoutContents();
}

// Both labels hug the card's right edge, the subtitle under the title; the chart fills the
// rest below them.
void StatisticsChartItem::layoutContents() {
    const int inset = int(chartInset);
    const int labelWidth = std::max(0, width() - 2 * inset);
    auto place = [&](QLabel& label, int top) {
        const QSize hint = label.sizeHint();
        const int shown = std::min(hint.width(), labelWidth);
        label.setGeometry(width() - inset - shown, top, shown, hint.height());
        return hint.height();
    };
    const int titleHeight = place(*m_titleLabel, inset);
    const int subtitleHeight = place(*m_subtitleLabel, inset + titleHeight);
    if (m_chart && m_chart->parentWidget() == this) {
        const int top = inset + titleHeight + subtitleHeight + int(titlePadding);
        m_chart->setGeometry(inset, top, labelWidth, std::max(0, height() - top - inset));
    }
}
