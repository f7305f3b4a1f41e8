#include "app/Classes/controls/RecordsCell.h"

#include "app/Classes/controls/CellIcons.h"
#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/RecordRowStyle.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AttributedString.h"
#include "PlinthWidgets/IconAttachment.h"
#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace {

QColor resolved(const RowColor& color) {
    if (!color.name.isEmpty())
        return NamedColors::named(color.name, color.alpha);
    QColor fixed = QColor::fromRgb(color.rgb);
    fixed.setAlphaF(float(color.alpha));
    return fixed;
}

std::optional<QColor> resolved(const std::optional<RowColor>& color) {
    return color ? std::optional(resolved(*color)) : std::nullopt;
}

// Shows the text, with the named icon one blank after it when there is a colour to tint it
// with and an image of that name.
void showText(CellLabel& label, const std::optional<QString>& text, const std::optional<QColor>& color,
              const std::optional<QString>& icon) {
    const QString shown = text.value_or(QString());
    label.setText(shown);
    label.setTextColor(color.value_or(label.textColor()));
    if (!text || !color || !icon || CellIcons::image(*icon).isNull())
        return;
    QTextCharFormat format;
    format.setFont(label.font());
    AttributedString styled =
        IconAttachment::iconString(AttributedString(shown, format), {*icon}, *color, label.font(), false);
    styled.setParagraphStyle({label.alignment(), ParagraphStyle::LineBreak::truncatingTail});
    label.setAttributedText(styled);
}

RecordsCellView* makeColumn(const RecordCellConfiguration& configuration) {
    using Type = RecordCellConfiguration::CellType;
    const double ratio = configuration.widthRatio;
    switch (configuration.type) {
    case Type::singleBig:
        return new RecordsCellSingleView(true, ratio);
    case Type::single:
        return new RecordsCellSingleView(false, ratio);
    case Type::doubleBig:
        return new RecordsCellDoubleView(true, ratio);
    case Type::double_:
        return new RecordsCellDoubleView(false, ratio);
    case Type::multiline:
        return new RecordsCellMultilineView(false, ratio);
    case Type::multilineBig:
        return new RecordsCellMultilineView(true, ratio);
    case Type::state:
        return new RecordsCellStateView(ratio);
    case Type::textButton:
        return new RecordsCellTextButtonView(ratio);
    case Type::image:
        return new RecordsCellImageView(ratio);
    }
    return new RecordsCellSingleView(false, ratio);
}

bool sameColumns(const QList<RecordCellConfiguration>& a, const QList<RecordCellConfiguration>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RecordCellConfiguration& left, const RecordCellConfiguration& right) {
                          return left.type == right.type && left.tag == right.tag;
                      });
}

} // namespace

RecordsCell::RecordsCell() : m_progressView(new RecordsCellProgressView(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_progressView->hide();
}

void RecordsCell::apply(const RecordRowStyle& style, std::function<void(double)> overtimeHandler) {
    // The columns are placed once, after all of them are filled.
    m_applying = true;
    m_templateImages.clear();
    setHighlightColor(resolved(style.highlightColor));
    setCellColor(resolved(style.cellColor));
    setArchivedColor(resolved(style.archivedColor));
    setProgressColor(resolved(style.progressColor));
    setEmptyProgressColor(resolved(style.emptyProgressColor));
    setProgress(style.progress);
    setAdditionalTopInsets(style.additionalTopInsets);
    setShowProgress(style.showProgress);
    setCellConfigurations(style.configurations);
    for (const RecordColumnStyle& column : style.columns) {
        switch (column.kind) {
        case RecordColumnStyle::Kind::text:
            setText(column.text, resolved(column.color), column.icon, column.sublabel,
                    resolved(column.sublabelColor), column.sublabelIcon, column.tag);
            break;
        case RecordColumnStyle::Kind::state:
            setState(column.color ? resolved(*column.color) : QColor(Qt::transparent), column.filled,
                     column.tag);
            break;
        case RecordColumnStyle::Kind::image:
            setImage(column.image, column.tag, resolved(column.color));
            break;
        case RecordColumnStyle::Kind::textButton: {
            std::function<void(RoundedButton*)> handler;
            if (overtimeHandler) {
                handler = [overtimeHandler, difference = column.difference](RoundedButton*) {
                    overtimeHandler(difference);
                };
            }
            setTextButton(column.text.value_or(QString()), column.color ? resolved(*column.color) : QColor(),
                          column.buttonTitle, resolved(column.buttonColor), column.tag, std::move(handler));
            break;
        }
        }
    }
    m_applying = false;
    updateContentConstraints();
    // The row is drawn: a screen reader hears its columns' texts in their order and whether
    // its timer runs.
    QStringList texts;
    for (const RecordColumnStyle& column : style.columns)
        if (column.text && !column.text->isEmpty())
            texts.append(*column.text);
    setAccessibleName(texts.join(QStringLiteral(", ")));
    setAccessibleDescription(style.isRunning ? localized(QStringLiteral("AccessibleTimerRunning"))
                                             : QString());
}

void RecordsCell::setCellConfigurations(const std::optional<QList<RecordCellConfiguration>>& configurations) {
    const bool rebuild =
        !m_cellConfigurations || !configurations || !sameColumns(*m_cellConfigurations, *configurations);
    m_cellConfigurations = configurations;
    if (rebuild)
        rebuildColumns();
}

RecordsCellView* RecordsCell::columnView(qint64 tag) const {
    if (!m_cellConfigurations)
        return nullptr;
    for (qsizetype i = 0; i < m_cellConfigurations->size() && i < m_cellViews.size(); ++i) {
        if ((*m_cellConfigurations)[i].tag == tag)
            return m_cellViews[i];
    }
    return nullptr;
}

void RecordsCell::setImage(const QString& name, qint64 column, const std::optional<QColor>& tint) {
    RecordsCellView* view = columnView(column);
    if (!view)
        return;
    m_templateImages.removeIf([column](const TemplateImage& shown) { return shown.column == column; });
    if (tint) {
        m_templateImages.append({column, CellIcons::image(name), *tint});
        showTemplateImages();
    } else {
        view->setImage(CellIcons::image(name));
    }
    // The column is as high as its image.
    updateContentConstraints();
}

void RecordsCell::showTemplateImages() {
    for (const TemplateImage& shown : std::as_const(m_templateImages)) {
        if (RecordsCellView* view = columnView(shown.column))
            view->setImage(
                shown.image.isNull()
                    ? shown.image
                    : Images::tinted(shown.image, m_isHighlighted ? m_highlightColor : shown.tint));
    }
}

void RecordsCell::setState(const QColor& color, bool filled, qint64 column) {
    RecordsCellView* view = columnView(column);
    if (!view)
        return;
    RecordsCellRoundStateView* state = view->stateView();
    state->color = color;
    state->isFilled = filled;
    state->update();
}

void RecordsCell::setTextButton(const QString& text, const QColor& color,
                                const std::optional<QString>& buttonTitle,
                                const std::optional<QColor>& buttonColor, qint64 column,
                                std::function<void(RoundedButton*)> handler) {
    auto* view = dynamic_cast<RecordsCellTextButtonView*>(columnView(column));
    if (!view)
        return;
    view->label()->setText(text);
    view->label()->setTextColor(color);
    RoundedButton* button = view->button();
    if (buttonTitle && buttonColor) {
        button->setTitle(*buttonTitle);
        button->setButtonColor(*buttonColor);
        button->setTitleColor(Qt::white);
        button->show();
        view->buttonTouchedHandler = std::move(handler);
    } else {
        button->hide();
        view->buttonTouchedHandler = {};
    }
    updateContentConstraints();
}

void RecordsCell::setText(const std::optional<QString>& text, const std::optional<QColor>& color,
                          const std::optional<QString>& icon, const std::optional<QString>& sublabel,
                          const std::optional<QColor>& sublabelColor,
                          const std::optional<QString>& sublabelIcon, qint64 column) {
    RecordsCellView* view = columnView(column);
    if (!view)
        return;
    showText(*view->label(), text, color, icon);
    CellLabel* small = view->sublabel();
    showText(*small, sublabel, sublabelColor, sublabelIcon);
    small->setHidden(sublabel && sublabel->isEmpty());
    updateContentConstraints();
}

void RecordsCell::setHighlightColor(const QColor& color) {
    m_highlightColor = color;
    showTemplateImages();
    update();
}

void RecordsCell::setHighlighted(bool highlighted) {
    m_isHighlighted = highlighted;
    showTemplateImages();
    update();
}

void RecordsCell::setCellColor(const QColor& color) {
    m_cellColor = color;
    update();
}

void RecordsCell::setArchivedColor(const std::optional<QColor>& color) {
    m_archivedColor = color;
    update();
}

void RecordsCell::setProgressColor(const QColor& color) {
    m_progressView->setColor(color);
}

void RecordsCell::setEmptyProgressColor(const QColor& color) {
    m_progressView->setEmptyColor(color);
}

void RecordsCell::setProgress(double progress) {
    m_progressView->setProgress(progress);
}

void RecordsCell::setShowProgress(bool show) {
    m_showProgress = show;
    m_progressView->setHidden(!show);
    updateContentConstraints();
}

void RecordsCell::rebuildColumns() {
    qDeleteAll(m_cellViews);
    m_cellViews.clear();
    if (m_cellConfigurations) {
        for (const RecordCellConfiguration& configuration : *m_cellConfigurations)
            addColumn(configuration);
    }
    setRowActionShown(m_rowActionShown);
    updateContentConstraints();
}

void RecordsCell::addColumn(const RecordCellConfiguration& configuration) {
    RecordsCellView* view = makeColumn(configuration);
    view->setParent(this);
    view->setAlignment(configuration.alignment);
    view->show();
    m_cellViews.append(view);
}

QRect RecordsCell::columnArea() const {
    const int left = m_contentInsets.left();
    const int width = std::max(0, this->width() - left - m_contentInsets.right());
    if (m_showProgress) {
        const int top = progressTop + progressBarHeight + progressSpacing;
        return {left, top, width, std::max(0, height() - top)};
    }
    const int top = int(std::lround(m_additionalTopInsets));
    return {left, top, width, std::max(0, height() - top)};
}

void RecordsCell::updateContentConstraints() {
    if (m_applying)
        return;
    const QRect bounds = rect();
    m_progressView->setGeometry(m_contentInsets.left(), progressTop,
                                std::max(0, width() - m_contentInsets.left() - m_contentInsets.right()),
                                progressBarHeight);
    if (m_cellViews.isEmpty() || !m_cellConfigurations)
        return;
    // Fixed columns keep their width; the others share what is left by their ratios.
    const QRect area = columnArea();
    double fixed = 0;
    double ratios = 0;
    for (qsizetype i = 0; i < m_cellViews.size(); ++i) {
        const RecordCellConfiguration& configuration = (*m_cellConfigurations)[i];
        if (configuration.isFixedWidth())
            fixed += configuration.maxWidth;
        else
            ratios += std::max(0.0, m_cellViews[i]->widthRatio());
    }
    const double spacing = double(columnSpacing) * double(m_cellViews.size() - 1);
    const double shared = std::max(0.0, area.width() - fixed - spacing);
    double x = area.left();
    for (qsizetype i = 0; i < m_cellViews.size(); ++i) {
        const RecordCellConfiguration& configuration = (*m_cellConfigurations)[i];
        RecordsCellView* view = m_cellViews[i];
        const double width = configuration.isFixedWidth()
                                 ? configuration.maxWidth
                                 : (ratios > 0 ? shared * std::max(0.0, view->widthRatio()) / ratios : 0);
        // Each column as high as its content, on the band's vertical centre.
        const int height = std::min(area.height(), view->contentHeight());
        const int top = area.top() + (area.height() - height) / 2;
        const int left = int(std::lround(x));
        QRect frame(left, top, int(std::lround(x + width)) - left, height);
        if (isRightToLeft())
            frame = QStyle::visualRect(Qt::RightToLeft, bounds, frame);
        view->setGeometry(frame);
        view->layoutContent();
        x += width + columnSpacing;
    }
}

void RecordsCell::setRowActionShown(bool shown) {
    m_rowActionShown = shown;
    if (!m_cellViews.isEmpty())
        m_cellViews.last()->setVisible(!shown);
}

QSize RecordsCell::sizeHint() const {
    double width = m_contentInsets.left() + m_contentInsets.right();
    if (m_cellConfigurations && !m_cellConfigurations->isEmpty()) {
        width += double(columnSpacing) * double(m_cellConfigurations->size() - 1);
        for (const RecordCellConfiguration& configuration : *m_cellConfigurations)
            width += configuration.isFixedWidth() ? configuration.maxWidth : 0;
    }
    return {int(std::ceil(width)), rowHeight};
}

void RecordsCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = borderWidth / 2;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.fillPath(card, m_cellColor);
    if (m_archivedColor)
        painter.fillPath(card, QBrush(*m_archivedColor, Qt::BDiagPattern));
    if (m_isHighlighted && m_highlightColor.alpha() > 0) {
        painter.setPen(QPen(m_highlightColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(card);
    }
}

void RecordsCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateContentConstraints();
}

void RecordsCell::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        updateContentConstraints();
}
