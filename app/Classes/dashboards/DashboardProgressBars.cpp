#include "app/Classes/dashboards/DashboardProgressBars.h"

#include "app/Classes/dashboards/DashboardStyle.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace DashboardView {

namespace {

// Below this share the fill ends straight instead of rounded.
constexpr double kRoundedFillShare = 0.1;
constexpr double kDisabledOpacity = 0.2;

QFont percentFont() {
    return DashboardStyle::title(QFont::Medium);
}

} // namespace

ProgressBar::ProgressBar(double progress, const QColor& color, bool showPercent, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_color(color), m_showPercent(showPercent) {
    setFixedHeight(int(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setProgress(double progress, const QColor& color) {
    m_progress = progress;
    m_color = color;
    update();
}

double ProgressBar::clampedProgress(double progress) {
    if (std::isnan(progress) || progress <= 0)
        return 0;
    return std::min(progress, 1.0);
}

QPainterPath ProgressBar::clipRectangle(double progress, const QSizeF& barSize) {
    const double share = clampedProgress(progress);
    const QRectF rect(QPointF(0, 0), QSizeF(share * barSize.width(), barSize.height()));
    QPainterPath path;
    if (share < kRoundedFillShare)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    return path;
}

QRectF ProgressBar::barRect() const {
    double textWidth = 0;
    if (m_showPercent)
        textWidth = QFontMetricsF(percentFont()).horizontalAdvance(percentText(m_progress)) + kSpacing;
    return QRectF(0, 0, std::max(0.0, width() - textWidth), height());
}

QSize ProgressBar::sizeHint() const {
    return {200, int(kHeight)};
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    QPainterPath shape;
    shape.addRoundedRect(bar, kCornerRadius, kCornerRadius);
    QColor track = m_color;
    track.setAlphaF(track.alphaF() * 0.3);
    painter.fillPath(shape, track);
    painter.save();
    painter.setClipPath(clipRectangle(m_progress, bar.size()));
    painter.fillPath(shape, m_color);
    painter.restore();
    if (m_showPercent) {
        painter.setFont(percentFont());
        painter.setPen(m_color);
        painter.drawText(QRectF(bar.right() + kSpacing, 0, width() - bar.right() - kSpacing, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, percentText(m_progress));
    }
}

ProgressTextBar::ProgressTextBar(double progress, const QColor& color, const QString& topText,
                                 const QString& bottomText, bool showPercent, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!topText.isEmpty()) {
        column->addWidget(
            new DashboardLabel(topText, DashboardStyle::headline(), DashboardStyle::titleColor()));
        column->addSpacing(2);
    }
    if (!bottomText.isEmpty()) {
        column->addWidget(
            new DashboardLabel(bottomText, DashboardStyle::subheadline(), DashboardStyle::titleColor()));
    }
    column->addSpacing(2);
    column->addWidget(new ProgressBar(progress, color, showPercent));
}

ProgressMonthElement::ProgressMonthElement(const Element& data, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    m_left = new DashboardLabel(QString(), DashboardStyle::subheadline(), data.leftColor);
    m_right = new DashboardLabel(QString(), DashboardStyle::subheadline(), data.rightColor);
    m_right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_left);
    row->addSpacing(2);
    row->addStretch();
    row->addWidget(m_right);
    column->addLayout(row);
    m_bar = new ProgressBar(data.progress, data.color, false);
    column->addWidget(m_bar);
    m_center =
        new DashboardLabel(QString(), DashboardStyle::headline(QFont::Medium), DashboardStyle::titleColor());
    m_center->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(m_center);
    setData(data);
}

void ProgressMonthElement::setData(const Element& data) {
    m_data = data;
    // A faded element draws every part at the lower opacity.
    const double opacity = data.enabled ? 1.0 : kDisabledOpacity;
    auto faded = [opacity](QColor color) {
        color.setAlphaF(color.alphaF() * opacity);
        return color;
    };
    m_left->setText(data.leftText);
    m_left->setColor(faded(data.leftColor));
    m_right->setText(data.rightText);
    m_right->setColor(faded(data.rightColor));
    m_center->setText(data.centerText);
    m_center->setColor(faded(DashboardStyle::titleColor()));
    m_bar->setProgress(data.progress, faded(data.color));
}

ProgressMonthBar::ProgressMonthBar(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(20);
}

void ProgressMonthBar::setData(const QList<ProgressMonthElementData>& data, int) {
    QList<ProgressMonthElement*> kept;
    for (const ProgressMonthElementData& element : data) {
        auto same = std::find_if(m_elements.begin(), m_elements.end(),
                                 [&](ProgressMonthElement* view) { return view->data().id == element.id; });
        ProgressMonthElement* view = nullptr;
        if (same != m_elements.end()) {
            view = *same;
            m_elements.erase(same);
            view->setData(element);
        } else {
            view = new ProgressMonthElement(element, this);
        }
        kept.append(view);
    }
    qDeleteAll(m_elements);
    m_elements = kept;
    for (ProgressMonthElement* view : m_elements) {
        m_row->removeWidget(view);
        m_row->addWidget(view, 1);
    }
}

} // namespace DashboardView
