#pragma once

#include "app/Classes/charts/ChartBaseView.h"

#include "Plinth/DelayedAction.h"
#include "PlinthWidgets/Drawing.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class DisplayLinkScheduler;
class TextChartView;

// One key figure of the text chart.
struct TextChartElement {
    enum class State { over = 0, under = 1, neutral = 2, disabled = 3 };
    // None for 4 and above.
    static std::optional<State> stateFromRaw(int raw);

    double value = 0;
    // Shown after a slash, not counted up.
    std::optional<double> additionalValue;
    State state = State::neutral;
    QString label;
    // Turns both figures into text; none shows no figure.
    std::function<std::optional<QString>(double)> formatter;
};

// Key figures in a grid of cells, each a large figure over its caption, coloured by the
// figure's state. New figures count up from the ones shown before, driven by the display.
class TextChart : public ChartBaseView {
public:
    explicit TextChart(QWidget* parent = nullptr);
    ~TextChart() override;

    const QList<TextChartElement>& elements() const { return m_elements; }
    void setElements(const QList<TextChartElement>& elements);

    double progress() const { return m_progress; }
    bool isAnimating() const { return m_displayLinkScheduler != nullptr; }
    QList<TextChartView*> views() const { return m_views; }

    // Restarts the count-up of every cell; nothing while one runs.
    virtual void startAnimation();
    // One refresh of the count-up.
    void animationStep();

protected:
    void layoutViews() override;

private:
    double m_progress = 0;
    std::unique_ptr<DisplayLinkScheduler> m_displayLinkScheduler;
    QList<TextChartView*> m_views;
    DelayedAction m_delayedAction{0.2};
    QList<TextChartElement> m_elements;
};

// One cell of the text chart.
class TextChartView : public PlatformView {
public:
    explicit TextChartView(QWidget* parent = nullptr) : PlatformView(parent) {}

    double startValue() const { return m_startValue; }
    void setStartValue(double value) { m_startValue = value; }
    double progress() const { return m_progress; }
    void setProgress(double progress) { m_progress = progress; }
    const std::optional<TextChartElement>& element() const { return m_element; }
    void setElement(const TextChartElement& element);

    // The figure's text at the current progress.
    QString figureText() const;
    double figureFontSize() const;
    double captionFontSize() const;

protected:
    void redraw(QPainter& painter) override;

private:
    // The figure, and the additional one after a slash, as the formatter writes them.
    QString countedText() const;
    QString figureText(const QString& counted) const;
    double figureFontSize(const QString& counted) const;

    double m_startValue = 0;
    double m_progress = 0;
    std::optional<TextChartElement> m_element;
    // Fitting the caption lays it out once for every size tried, and a cell is painted
    // again whenever a chart beside it fills: the fit is kept while nothing it reads changes.
    struct CaptionFit {
        QString caption;
        QSize cell;
        QString font;
        double fontSize = 0;
    };
    mutable std::optional<CaptionFit> m_captionFit;
    // The caption as drawn: every frame of the count-up paints the cell, and laying the
    // caption out again each time made those frames long.
    struct CaptionText {
        QString caption;
        int width = 0;
        QFont font;
        QColor color;
        Drawing::PreparedText text;
    };
    std::optional<CaptionText> m_captionText;
};
