#include "app/Classes/controls/RecordsCellViews.h"

#include "app/Classes/controls/CellLabel.h"

#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Every text of the family: the system font at the size, regular weight.
QFont labelFont(double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setWeight(QFont::Normal);
    return font;
}

CellLabel* makeLabel(double fontSize) {
    auto* label = new CellLabel;
    label->setFont(labelFont(fontSize));
    return label;
}

// The label of a multiline column: words wrap, the last line that fits is cut at its end.
class WrappingLabel : public CellLabel {
public:
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        const double lines = std::max<qsizetype>(1, text().split(QLatin1Char('\n')).size());
        return {int(std::ceil(metrics.horizontalAdvance(text()))),
                int(std::ceil(metrics.lineSpacing() * lines))};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (hasAttributedText()) {
            CellLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(textColor());
        const QFontMetricsF metrics(font());
        const int visibleLines = std::max(1, int(height() / metrics.lineSpacing()));
        QTextLayout layout(text(), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            if (lines.size() == visibleLines - 1) {
                lines.append(metrics.elidedText(
                    text().mid(line.textStart()).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight,
                    width()));
                break;
            }
            lines.append(text().mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        const double blockHeight = lines.size() * metrics.lineSpacing();
        const double top = std::max(0.0, (height() - blockHeight) / 2);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRectF lineRect(0, top + i * metrics.lineSpacing(), width(), metrics.lineSpacing());
            Drawing::drawTextLine(painter, lineRect, alignment() | Qt::AlignVCenter, lines[i]);
        }
    }
};

// A label's height from its font and lines alone: the rows are laid out without measuring
// their texts' widths, which would shape every text again on each fill.
int labelHeight(const CellLabel& label) {
    const QFontMetricsF metrics(label.font());
    if (!dynamic_cast<const WrappingLabel*>(&label))
        return int(std::ceil(metrics.height()));
    // Room for a note that wraps once; the label centres the lines it has.
    const qsizetype lines = std::max<qsizetype>(2, label.text().count(QLatin1Char('\n')) + 1);
    return int(std::ceil(metrics.lineSpacing() * double(lines)));
}

int partHeight(const QWidget& part) {
    if (const auto* label = dynamic_cast<const CellLabel*>(&part))
        return labelHeight(*label);
    return part.sizeHint().height();
}

// An image centred at its own size.
class ImageView : public QWidget {
public:
    explicit ImageView(RecordsCellView& column) : QWidget(&column), m_column(column) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage image = m_column.image();
        if (image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = image.deviceIndependentSize();
        painter.drawImage(QRectF(QPointF(0, 0), size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio)),
                          image);
    }

private:
    RecordsCellView& m_column;
};

QSize imageSize(const QImage& image) {
    return image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
}

} // namespace

std::optional<RecordCellConfiguration::CellType> RecordCellConfiguration::cellTypeFromRawValue(int rawValue) {
    if (rawValue < int(CellType::singleBig) || rawValue > int(CellType::image))
        return std::nullopt;
    return CellType(rawValue);
}

RecordsCellRoundStateView::RecordsCellRoundStateView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void RecordsCellRoundStateView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF oval = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (isFilled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // The disc covers the ring's outer edge too, so both are one size.
        painter.drawEllipse(oval.adjusted(-1, -1, 1, 1));
        return;
    }
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(oval);
}

RecordsCellProgressView::RecordsCellProgressView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void RecordsCellProgressView::setColor(const QColor& color) {
    m_color = color;
    update();
}

void RecordsCellProgressView::setEmptyColor(const QColor& color) {
    m_emptyColor = color;
    update();
}

void RecordsCellProgressView::setProgress(double progress) {
    m_progress = progress;
    update();
}

void RecordsCellProgressView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    painter.setBrush(m_emptyColor);
    painter.drawRoundedRect(bounds, radius, radius);
    const double filled = bounds.width() * m_progress;
    if (!(filled > 0))
        return;
    // The bar grows from the leading edge.
    QRectF bar(bounds.topLeft(), QSizeF(std::min(filled, bounds.width()), bounds.height()));
    if (isRightToLeft())
        bar.moveRight(bounds.right());
    painter.setBrush(m_color);
    painter.drawRoundedRect(bar, radius, radius);
}

RecordsCellView::RecordsCellView(double widthRatio, CellLabel* label)
    : m_widthRatio(widthRatio), m_label(label) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_label->setParent(this);
}

void RecordsCellView::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    sublabel();
    applyAlignment();
    layoutContent();
}

void RecordsCellView::applyAlignment() {
    const Qt::Alignment shown = QStyle::visualAlignment(layoutDirection(), m_alignment);
    m_label->setAlignment(shown);
    if (m_sublabel)
        m_sublabel->setAlignment(shown);
}

CellLabel* RecordsCellView::sublabel() {
    if (!m_sublabel) {
        m_sublabel = makeLabel(sublabelFontSize);
        m_sublabel->setParent(this);
        m_sublabel->setAlignment(m_label->alignment());
        m_sublabel->hide();
    }
    return m_sublabel;
}

QWidget* RecordsCellView::imageView() {
    if (!m_imageView)
        m_imageView = new ImageView(*this);
    return m_imageView;
}

void RecordsCellView::setImage(const QImage& image) {
    m_image = image;
    imageView()->update();
    layoutContent();
}

RecordsCellRoundStateView* RecordsCellView::stateView() {
    if (!m_stateView)
        m_stateView = new RecordsCellRoundStateView(this);
    return m_stateView;
}

RoundedButton* RecordsCellView::button() {
    if (!m_button) {
        m_button = new RoundedButton(this);
        m_button->setBezel(BezelType::filled);
        m_button->setType(RoundedButtonType::tiny);
    }
    return m_button;
}

int RecordsCellView::contentHeight() const {
    return labelHeight(*m_label);
}

QSize RecordsCellView::sizeHint() const {
    return {int(std::ceil(m_widthRatio)), contentHeight()};
}

void RecordsCellView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

void RecordsCellView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyAlignment();
        layoutContent();
    }
}

void RecordsCellView::layoutContent() {
    m_label->setGeometry(rect());
}

// Either part may be hidden: a small title's sublabel sits above it and is often empty.
void RecordsCellView::layoutStack(QWidget* upper, QWidget* lower) {
    const bool lowerShown = lower && !lower->isHidden();
    const int upperHeight = upper->isHidden() ? 0 : partHeight(*upper);
    const int lowerHeight = lowerShown ? partHeight(*lower) : 0;
    const int top = (height() - upperHeight - lowerHeight) / 2;
    // A part narrower than the column sits at its aligned edge.
    auto place = [this](QWidget* part, int y, int height) {
        const int partWidth = part == m_button ? std::min(width(), part->sizeHint().width()) : width();
        const Qt::Alignment shown = QStyle::visualAlignment(layoutDirection(), m_alignment);
        const int x = shown & Qt::AlignLeft ? 0 : width() - partWidth;
        part->setGeometry(x, y, partWidth, height);
    };
    if (!upper->isHidden())
        place(upper, top, upperHeight);
    if (lowerShown)
        place(lower, top + upperHeight, lowerHeight);
}

RecordsCellSingleView::RecordsCellSingleView(bool big, double widthRatio)
    : RecordsCellView(widthRatio, makeLabel(big ? 15 : 11)) {}

RecordsCellMultilineView::RecordsCellMultilineView(bool big, double widthRatio)
    : RecordsCellView(widthRatio, new WrappingLabel) {
    label()->setFont(labelFont(big ? 13 : 11));
}

RecordsCellDoubleView::RecordsCellDoubleView(bool big, double widthRatio)
    : RecordsCellView(widthRatio, makeLabel(big ? 22 : labelFontSize)), m_big(big) {
    sublabel()->show();
}

int RecordsCellDoubleView::contentHeight() const {
    const CellLabel* small = madeSublabel();
    return labelHeight(*label()) + (small->isHidden() ? 0 : labelHeight(*small));
}

void RecordsCellDoubleView::layoutContent() {
    if (m_big)
        layoutStack(label(), sublabel());
    else
        layoutStack(sublabel(), label());
}

RecordsCellStateView::RecordsCellStateView(double widthRatio)
    : RecordsCellView(widthRatio, makeLabel(labelFontSize)) {
    label()->hide();
    stateView();
}

int RecordsCellStateView::contentHeight() const {
    return RecordsCellRoundStateView::markSize;
}

void RecordsCellStateView::layoutContent() {
    const int size = RecordsCellRoundStateView::markSize;
    stateView()->setGeometry((width() - size) / 2, (height() - size) / 2, size, size);
}

RecordsCellImageView::RecordsCellImageView(double widthRatio)
    : RecordsCellView(widthRatio, makeLabel(labelFontSize)) {
    label()->hide();
    imageView();
}

int RecordsCellImageView::contentHeight() const {
    return imageSize(image()).height();
}

void RecordsCellImageView::layoutContent() {
    const QSize size = imageSize(image()).boundedTo(this->size());
    imageView()->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                             size.height());
}

RecordsCellTextButtonView::RecordsCellTextButtonView(double widthRatio)
    : RecordsCellView(widthRatio, makeLabel(labelFontSize)) {
    button()->hide();
    button()->clickedHandler = [this](RoundedButton*, ClickType, int) { buttonTouched(); };
}

void RecordsCellTextButtonView::buttonTouched() {
    if (buttonTouchedHandler)
        buttonTouchedHandler(button());
}

int RecordsCellTextButtonView::contentHeight() const {
    const RoundedButton* shown = madeButton();
    return labelHeight(*label()) + (shown->isHidden() ? 0 : shown->sizeHint().height());
}

void RecordsCellTextButtonView::layoutContent() {
    layoutStack(label(), button());
}
