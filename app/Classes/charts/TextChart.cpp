#include "app/Classes/charts/TextChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/TextChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/DisplayLinkScheduler.h"
#include "PlinthWidgets/Drawing.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <cmath>
#include <limits>

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();
// The anchor between figure and caption lies this share of the cell's height below its middle.
constexpr double kAnchorShift = 0.05;

QString formatted(const TextChartElement& element, double value) {
    if (!element.formatter || !std::isfinite(value))
        return QString();
    return element.formatter(value).value_or(QString());
}

} // namespace

std::optional<TextChartElement::State> TextChartElement::stateFromRaw(int raw) {
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return State(raw);
}

TextChart::TextChart(QWidget* parent) : ChartBaseView(parent) {}

TextChart::~TextChart() = default;

void TextChart::setElements(const QList<TextChartElement>& elements) {
    m_elements = elements;
    setViewNeedsLayout(true);
}

void TextChart::layoutViews() {
    const QList<QRectF> frames = TextChartGeometry::cellFrames(size(), int(m_elements.size()));
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (i == m_views.size()) {
            auto* view = PlatformView::create<TextChartView>(this);
            view->show();
            m_views.append(view);
        }
        m_views[i]->setGeometry(frames[i].toRect());
        m_views[i]->setElement(m_elements[i]);
    }
    while (m_views.size() > frames.size())
        delete m_views.takeLast();
    m_delayedAction.cancel();
    QPointer<TextChart> chart(this);
    m_delayedAction.run([chart] {
        if (chart)
            chart->startAnimation();
    });
}

void TextChart::startAnimation() {
    if (m_displayLinkScheduler)
        return;
    m_progress = 0;
    for (TextChartView* view : m_views) {
        view->setProgress(0);
        view->setViewNeedsRedraw(true);
    }
    if (!window() || !window()->isVisible())
        return;
    m_displayLinkScheduler = std::make_unique<DisplayLinkScheduler>(window());
    m_displayLinkScheduler->setRunning(true);
    QPointer<TextChart> chart(this);
    m_displayLinkScheduler->updateHandler = [chart] {
        if (chart)
            chart->animationStep();
    };
}

void TextChart::animationStep() {
    const TextChartGeometry::Step step = TextChartGeometry::nextStep(m_progress);
    m_progress = step.progress;
    if (step.finished && m_displayLinkScheduler) {
        m_displayLinkScheduler->updateHandler = nullptr;
        m_displayLinkScheduler->setRunning(false);
        m_displayLinkScheduler.release()->deleteLater();
    }
    for (TextChartView* view : m_views) {
        view->setProgress(m_progress);
        if (step.finished)
            view->setStartValue(view->element() ? view->element()->value : 0);
        view->setViewNeedsRedraw(true);
    }
}

void TextChartView::setElement(const TextChartElement& element) {
    m_element = element;
    setViewNeedsRedraw(true);
}

QString TextChartView::countedText() const {
    if (!m_element)
        return QString();
    QString text =
        formatted(*m_element, TextChartGeometry::countedValue(m_startValue, m_element->value, m_progress));
    if (m_element->additionalValue)
        text += QLatin1Char('/') + formatted(*m_element, *m_element->additionalValue);
    return text;
}

QString TextChartView::figureText() const {
    return figureText(countedText());
}

QString TextChartView::figureText(const QString& counted) const {
    if (m_element && m_element->state == TextChartElement::State::disabled)
        return QStringLiteral("-");
    return counted;
}

double TextChartView::figureFontSize() const {
    return figureFontSize(countedText());
}

double TextChartView::figureFontSize(const QString& counted) const {
    // A disabled figure's dash takes the size its figure would have.
    return TextChartGeometry::figureFontSize(width(), [&counted](double size) {
        return ChartText::size(counted, Charts::standardFont(size)).width();
    });
}

double TextChartView::captionFontSize() const {
    const QString caption = m_element ? m_element->label : QString();
    const QString font = QGuiApplication::font().key();
    if (m_captionFit && m_captionFit->caption == caption && m_captionFit->cell == size() &&
        m_captionFit->font == font)
        return m_captionFit->fontSize;
    const double cellWidth = width();
    const double fontSize = TextChartGeometry::captionFontSize(size(), [&caption, cellWidth](double size) {
        return Drawing::sizeForText(caption, Charts::standardFont(size), std::max(cellWidth, 1.0), true);
    });
    m_captionFit = CaptionFit{caption, size(), font, fontSize};
    return fontSize;
}

void TextChartView::redraw(QPainter& painter) {
    if (!m_element)
        return;
    QColor color;
    switch (m_element->state) {
    case TextChartElement::State::over:
        color = NamedColors::named(QStringLiteral("textStateWarning"));
        break;
    case TextChartElement::State::under:
        color = NamedColors::named(QStringLiteral("textStateNeutral"));
        break;
    case TextChartElement::State::neutral:
    case TextChartElement::State::disabled:
        color = NamedColors::named(QStringLiteral("titleColor"));
        break;
    }
    const QPointF anchor(width() * 0.5, height() * 0.5 + height() * kAnchorShift);
    // Formatted once per frame: the figure's text gives both what is drawn and its size.
    const QString counted = countedText();
    ChartText::draw(painter, anchor, figureText(counted), Charts::standardFont(figureFontSize(counted)),
                    Qt::AlignHCenter, TextVerticalAlignment::bottom, kNoLimit, color);
    const QFont captionFont = Charts::standardFont(captionFontSize());
    const QColor captionColor = NamedColors::named(QStringLiteral("titleColor"));
    if (!m_captionText || m_captionText->caption != m_element->label || m_captionText->width != width() ||
        m_captionText->font != captionFont || m_captionText->color != captionColor) {
        m_captionText = CaptionText{m_element->label, width(), captionFont, captionColor,
                                    Drawing::prepareText(m_element->label, captionFont, Qt::AlignHCenter,
                                                         std::max(width(), 1), captionColor, true)};
    }
    Drawing::drawText(painter, anchor, m_captionText->text, TextVerticalAlignment::top);
}
