#include "app/Classes/projects/ProjectsCell.h"

#include "app/Classes/controls/CellIcons.h"
#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/projects/ProjectProgressCircle.h"
#include "app/Classes/projects/RowStyle.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/IconAttachment.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include <QtCore/QEvent>

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace {

QColor resolved(const RowColor& color) {
    if (!color.name.isEmpty())
        return NamedColors::named(color.name, color.alpha);
    QColor fixed = QColor::fromRgb(color.rgb);
    fixed.setAlphaF(float(color.alpha));
    return fixed;
}

// The text followed (or, for the figures, preceded) by its icons, one blank apart.
AttributedString iconString(const QString& text, const QStringList& names, const QColor& color,
                            const QFont& font, bool prepend) {
    QTextCharFormat format;
    format.setFont(font);
    AttributedString icons;
    for (const QString& name : names) {
        const QImage image = CellIcons::image(name);
        if (image.isNull())
            continue;
        if (!icons.isEmpty())
            icons.append(AttributedString(QStringLiteral(" "), format));
        icons.append(AttributedString::attachment(IconAttachment::make(image, color, font)));
    }
    const AttributedString plain(text, format);
    AttributedString result = prepend ? icons : plain;
    result.append(AttributedString(QStringLiteral(" "), format));
    result.append(prepend ? plain : icons);
    result.setParagraphStyle(
        {prepend ? Qt::AlignRight : Qt::AlignLeft, ParagraphStyle::LineBreak::truncatingTail});
    return result;
}

// The round disc behind the left button.
class Disc : public QWidget {
public:
    Disc(QWidget* parent, const QColor& color) : QWidget(parent), m_color(color) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_color.alpha() == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

} // namespace

// The card: the row's colour, the hatching of an archived row over it and the selection
// border around it.
class ProjectsCell::ContainerView : public QWidget {
public:
    explicit ContainerView(ProjectsCell& cell) : QWidget(&cell), m_cell(cell) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = borderWidth / 2;
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius,
                            cornerRadius);
        painter.fillPath(card, m_cell.cellColor());
        if (const std::optional<QColor> archived = m_cell.archivedColor())
            painter.fillPath(card, QBrush(*archived, Qt::BDiagPattern));
        if (m_cell.isHighlighted()) {
            painter.setPen(QPen(m_cell.highlightColor(), borderWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(card);
        }
    }

private:
    ProjectsCell& m_cell;
};

ProjectsCell::ProjectsCell()
    : m_containerView(new ContainerView(*this)),
      m_leftActionButtonBackground(new Disc(m_containerView, Qt::transparent)),
      m_leftActionButton(new QToolButton(m_containerView)), m_titleLabel(new CellLabel(m_containerView)),
      m_subtitleLabel(new CellLabel(m_containerView)), m_rightPrimaryLabel(new CellLabel(m_containerView)),
      m_rightSecondaryLabel(new CellLabel(m_containerView)),
      m_progressCircle(new ProjectProgressCircle(m_containerView)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_leftActionButton->setCheckable(true);
    m_leftActionButton->setAutoRaise(true);
    m_leftActionButton->setFocusPolicy(Qt::NoFocus);
    m_leftActionButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_leftActionButton->setIconSize(QSize(discSize, discSize));
    m_leftActionButton->setIcon(CellIcons::tintedIcon(QStringLiteral("CellOpenIconTemplate"),
                                                      QStringLiteral("CellClosedIconTemplate"), Qt::black));

    QFont title = font();
    title.setPointSizeF(15);
    m_titleLabel->setFont(title);
    QFont subtitle = font();
    subtitle.setPointSizeF(11);
    m_subtitleLabel->setFont(subtitle);
    m_rightPrimaryLabel->setFont(title);
    m_rightSecondaryLabel->setFont(subtitle);
    m_rightPrimaryLabel->setAlignment(Qt::AlignRight);
    m_rightSecondaryLabel->setAlignment(Qt::AlignRight);
    m_progressCircle->resize(ringSize, ringSize);
}

ProjectsCell::~ProjectsCell() {
    delete m_toolTipView.data();
}

void ProjectsCell::setContentInsets(const QMargins& insets) {
    m_contentInsets = insets;
    layoutContent();
}

void ProjectsCell::apply(const RowStyle& style) {
    setCellColor(resolved(style.cellColor));
    setHighlightColor(resolved(style.highlightColor));
    setIntendationLevel(style.intendationLevel);
    setArchivedColor(style.archivedColor ? std::optional(resolved(*style.archivedColor)) : std::nullopt);
    QColor tint = resolved(style.button.tint);
    if (style.button.halfTone)
        tint = Color::mixed(tint, NamedColors::named(QStringLiteral("backgroundColor_macOS")), 0.5);
    m_leftActionButton->setIcon(CellIcons::tintedIcon(style.button.image, style.button.alternateImage, tint,
                                                      style.button.pointsForward && isRightToLeft()));
    m_leftActionButton->setChecked(style.button.on);
    m_leftActionButton->setEnabled(style.button.enabled);
    updateLeftButtonBackground(style.isRunning);
    setTitleIconNames(style.titleIcons);
    setSubtitleIconNames(style.subtitleIcons);
    setRightPrimaryIconNames(style.rightPrimaryIcons);
    setRightSecondaryIconNames(style.rightSecondaryIcons);
    setProgress(style.ring.value, resolved(style.ring.color), resolved(style.ring.emptyColor),
                style.ring.visible, style.ring.sizeModifier);
    setRightToolTip(style.ring.toolTip);
    // The texts last: their setters draw the icon lists into the labels.
    setTitle(style.title.text, resolved(style.title.color));
    setSubtitle(style.subtitle.text, resolved(style.subtitle.color));
    setRightPrimary(style.primary.text, resolved(style.primary.color), style.primary.toolTip);
    setRightSecondary(style.secondary.text, resolved(style.secondary.color), style.secondary.toolTip);
    // The row is drawn: a screen reader hears its title, its figures and whether its timer runs.
    setAccessibleName(style.title.text);
    QStringList details;
    for (const RowFigure* figure : {&style.subtitle, &style.primary, &style.secondary})
        if (!figure->text.isEmpty())
            details.append(figure->text);
    if (style.isRunning)
        details.append(localized(QStringLiteral("AccessibleTimerRunning")));
    setAccessibleDescription(details.join(QStringLiteral(", ")));
}

void ProjectsCell::setLeftActionButtonBackgroundColor(const QColor& color) {
    m_leftActionButtonBackgroundColor = color;
    static_cast<Disc*>(m_leftActionButtonBackground)->setColor(color);
}

void ProjectsCell::updateLeftButtonBackground(bool isRunning) {
    const bool dark = Theme::shared().appearanceMode().isDark();
    setLeftActionButtonBackgroundColor(isRunning && !dark ? NamedColors::named(QStringLiteral("titleColor"))
                                                          : QColor(Qt::transparent));
}

void ProjectsCell::setIntendationLevel(int level) {
    if (level == m_intendationLevel)
        return;
    m_intendationLevel = level;
    layoutContent();
}

void ProjectsCell::setArchivedColor(const std::optional<QColor>& color) {
    m_archivedColor = color;
    m_containerView->update();
}

void ProjectsCell::setCellColor(const QColor& color) {
    m_cellColor = color;
    m_containerView->update();
}

void ProjectsCell::setHighlightColor(const QColor& color) {
    m_highlightColor = color;
    m_containerView->update();
}

void ProjectsCell::setHighlighted(bool highlighted) {
    m_isHighlighted = highlighted;
    m_containerView->update();
}

void ProjectsCell::setLabel(CellLabel& label, const QString& text, const QColor& color,
                            const QStringList& icons, bool prepend) {
    if (!icons.isEmpty())
        label.setAttributedText(iconString(text, icons, color, label.font(), prepend));
    else
        label.setText(text);
    label.setTextColor(color);
}

void ProjectsCell::setTitle(const QString& text, const QColor& color) {
    setLabel(*m_titleLabel, text, color, m_titleIconNames, false);
    layoutContent();
}

void ProjectsCell::setSubtitle(const QString& text, const QColor& color) {
    setLabel(*m_subtitleLabel, text, color, m_subtitleIconNames, false);
    m_subtitleLabel->setHidden(text.isEmpty());
    layoutContent();
}

void ProjectsCell::setRightPrimary(const QString& text, const QColor& color, const QString& toolTip) {
    setLabel(*m_rightPrimaryLabel, text, color, m_rightPrimaryIconNames, true);
    m_rightPrimaryLabel->setToolTip(toolTip);
    layoutContent();
}

void ProjectsCell::setRightSecondary(const QString& text, const QColor& color, const QString& toolTip) {
    setLabel(*m_rightSecondaryLabel, text, color, m_rightSecondaryIconNames, true);
    m_rightSecondaryLabel->setHidden(text.isEmpty());
    m_rightSecondaryLabel->setToolTip(toolTip);
    layoutContent();
}

void ProjectsCell::setProgress(double progress, const QColor& color, const QColor& emptyColor, bool visible,
                               double sizeModifier) {
    m_progressCircle->setProgress(progress);
    m_progressCircle->setColor(color);
    m_progressCircle->setSizeModifier(sizeModifier);
    m_progressCircle->setEmptyColor(emptyColor);
    if (m_progressCircle->isHidden() == !visible)
        return;
    m_progressCircle->setHidden(!visible);
    layoutContent();
}

void ProjectsCell::setRightToolTip(const std::optional<QString>& text) {
    m_rightToolTipString = text;
    delete m_toolTipView.data();
    m_progressCircle->setInteractionEnabled(text.has_value());
    m_progressCircle->setToolTipHandler({});
    if (!text)
        return;
    QPointer<ProjectsCell> cell(this);
    m_progressCircle->setToolTipHandler([cell](bool hide, const QPointF& position) {
        if (cell)
            cell->showToolTip(hide, position);
    });
}

void ProjectsCell::showToolTip(bool hide, const QPointF& position) {
    if (!m_rightToolTipString)
        return;
    if (hide) {
        delete m_toolTipView.data();
        return;
    }
    // The bubble lives in the table, over every row, left of the pointer.
    QWidget* table = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!m_toolTipView) {
        m_toolTipView = new PlatformToolTip(table);
        m_toolTipView->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_toolTipView->setLabel(*m_rightToolTipString);
    if (!table)
        return;
    const QPointF at = m_progressCircle->mapTo(table, position);
    m_toolTipView->move(int(std::round(at.x() - (m_toolTipView->width() + 5))),
                        int(std::round(at.y() - m_toolTipView->height() * 0.5)));
    m_toolTipView->raise();
    m_toolTipView->show();
}

QRect ProjectsCell::cardRect() const {
    const int left = std::max(0, m_intendationLevel) * indentationStep;
    return QStyle::visualRect(layoutDirection(), rect(), {left, 0, std::max(0, width() - left), height()});
}

void ProjectsCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

void ProjectsCell::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutContent();
}

void ProjectsCell::layoutContent() {
    const QRect card = cardRect();
    m_containerView->setGeometry(card);
    const QMargins insets = m_contentInsets;
    const int w = card.width();
    const int h = card.height();
    // The centre of the texts: the card's, moved by the difference of the insets.
    const double middle = (insets.top() + (h - insets.bottom())) / 2.0;

    const int buttonTop = int(std::lround(middle - buttonSize / 2.0));
    m_leftActionButton->setGeometry(insets.left(), buttonTop, buttonSize, buttonSize);
    m_leftActionButtonBackground->setGeometry(insets.left() + (buttonSize - discSize) / 2,
                                              buttonTop + (buttonSize - discSize) / 2, discSize, discSize);
    m_progressCircle->setGeometry(w - insets.right() - ringSize, int(std::lround(middle - ringSize / 2.0)),
                                  ringSize, ringSize);

    const int figuresRight =
        m_progressCircle->isHidden() ? w - insets.right() : m_progressCircle->x() - ringSpacing;
    int figuresWidth = m_rightPrimaryLabel->sizeHint().width();
    if (!m_rightSecondaryLabel->isHidden())
        figuresWidth = std::max(figuresWidth, m_rightSecondaryLabel->sizeHint().width());
    const int figuresLeft = figuresRight - figuresWidth;
    const int textsLeft = insets.left() + buttonSize + contentSpacing;
    const int textsWidth = std::max(0, figuresLeft - contentSpacing - textsLeft);

    // Each column's labels are centred together, 2 points apart.
    auto stack = [middle](CellLabel* upper, CellLabel* lower, int left, int width) {
        const int upperHeight = upper->sizeHint().height();
        if (lower->isHidden()) {
            upper->setGeometry(left, int(std::lround(middle - upperHeight / 2.0)), width, upperHeight);
            return;
        }
        const int lowerHeight = lower->sizeHint().height();
        const int top = int(std::lround(middle - (upperHeight + 2 + lowerHeight) / 2.0));
        upper->setGeometry(left, top, width, upperHeight);
        lower->setGeometry(left, top + upperHeight + 2, width, lowerHeight);
    };
    stack(m_titleLabel, m_subtitleLabel, textsLeft, textsWidth);
    stack(m_rightPrimaryLabel, m_rightSecondaryLabel, figuresLeft, figuresWidth);

    // Laid out left to right above; a right-to-left cell shows the mirror image.
    if (isRightToLeft()) {
        for (QWidget* child : std::initializer_list<QWidget*>{
                 m_leftActionButtonBackground, m_leftActionButton, m_progressCircle, m_titleLabel,
                 m_subtitleLabel, m_rightPrimaryLabel, m_rightSecondaryLabel})
            child->setGeometry(QStyle::visualRect(Qt::RightToLeft, QRect(0, 0, w, h), child->geometry()));
    }
}

ProjectsCategoryCell::ProjectsCategoryCell() {
    QFont title = titleLabel()->font();
    title.setPointSizeF(22);
    titleLabel()->setFont(title);
    setContentInsets({4, 8, 12, 0});
}

void ProjectsCategoryCell::setHighlighted(bool highlighted) {
    ProjectsCell::setHighlighted(highlighted);
    updateTitle();
}

void ProjectsCategoryCell::setTitle(const QString& text, const QColor& color) {
    m_titleString = text;
    ProjectsCell::setTitle(text, color);
    updateTitle();
}

void ProjectsCategoryCell::updateTitle() {
    if (!isHighlighted()) {
        titleLabel()->setText(m_titleString);
        return;
    }
    QTextCharFormat format;
    format.setFont(titleLabel()->font());
    format.setFontUnderline(true);
    format.setUnderlineColor(titleLabel()->textColor());
    AttributedString underlined(m_titleString, format);
    underlined.setParagraphStyle({Qt::AlignLeft, ParagraphStyle::LineBreak::truncatingTail});
    titleLabel()->setAttributedText(underlined);
}

ExpandCell::ExpandCell() {
    setContentInsets({4, 0, 12, 0});
    for (QWidget* faded :
         {static_cast<QWidget*>(leftActionButton()), static_cast<QWidget*>(progressCircle())}) {
        auto* effect = new QGraphicsOpacityEffect(faded);
        effect->setOpacity(0.6);
        faded->setGraphicsEffect(effect);
    }
    for (CellLabel* label : {titleLabel(), rightPrimaryLabel()}) {
        label->setOpacity(0.6);
        QFont small = font();
        small.setPointSizeF(12);
        label->setFont(small);
    }
}
