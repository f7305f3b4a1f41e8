#include "PlinthWidgets/RoundedButton.h"

#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/MarkdownParser.h"
#include "PlinthWidgets/Shadow.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <cmath>
#include <limits>

namespace {

struct TypeMetrics {
    double verticalInset;
    double horizontalInset;
    double fontSize;
    QFont::Weight weight;
};

TypeMetrics metricsOf(RoundedButtonType type) {
    switch (type) {
    case RoundedButtonType::tiny:
        return {0, 4, 11, QFont::Normal};
    case RoundedButtonType::small:
        return {2, 8, 11, QFont::Normal};
    case RoundedButtonType::normal:
        break;
    case RoundedButtonType::large:
        return {18, 48, 17, QFont::Bold};
    }
    return {8, 24, 12, QFont::Normal};
}

const char* const kMenuMarker = "ButtonDownSmall";
// How far a click may miss a side image and still count as on it.
constexpr double kImageHitSlop = 8;
constexpr double kPressedAlpha = 0.7;

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

template <class E> std::optional<E> enumFromRaw(int raw, int count) {
    if (raw < 0 || raw >= count)
        return std::nullopt;
    return E(raw);
}

} // namespace

std::optional<RoundedButtonType> roundedButtonTypeFromRaw(int raw) {
    return enumFromRaw<RoundedButtonType>(raw, 4);
}

std::optional<BezelType> bezelTypeFromRaw(int raw) {
    return enumFromRaw<BezelType>(raw, 3);
}

std::optional<ClickType> clickTypeFromRaw(int raw) {
    return enumFromRaw<ClickType>(raw, 3);
}

RoundedButton::RoundedButton(QWidget* parent)
    : QAbstractButton(parent), m_leftView(new QLabel(this)), m_rightView(new QLabel(this)),
      m_disabledButtonColor(Color::fromHexValue(0x848484, 1.0)), m_menu(new QMenu(this)) {
    setAttribute(Qt::WA_Hover);
    setText(QString());
    connect(m_menu, &QMenu::triggered, this, &RoundedButton::menuItemClicked);
    applyType();
    // Clicks on the images are the button's: it tells their zones apart itself.
    for (QLabel* view : {m_leftView, m_rightView}) {
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->hide();
    }
}

RoundedButton::~RoundedButton() = default;

void RoundedButton::setHasShadow(bool hasShadow) {
    m_hasShadow = hasShadow;
    if (hasShadow)
        Shadow::addLightShadow(this);
    else
        Shadow::removeShadow(this);
}

void RoundedButton::setLeftImage(const QImage& image) {
    m_leftImage = image;
    updateImageView(m_leftView, image);
}

void RoundedButton::setRightImage(const QImage& image) {
    m_rightImage = image;
    updateImageView(m_rightView, image);
}

void RoundedButton::setFilledTitleColor(const QColor& color) {
    m_filledTitleColor = color;
    update();
}

void RoundedButton::setTitleColor(const QColor& color) {
    m_titleColor = color;
    update();
}

void RoundedButton::setDisabledTitleAlpha(double alpha) {
    m_disabledTitleAlpha = alpha;
    update();
}

void RoundedButton::setButtonColor(const QColor& color) {
    m_buttonColor = color;
    update();
}

void RoundedButton::setDisabledButtonColor(const QColor& color) {
    m_disabledButtonColor = color;
    update();
}

void RoundedButton::setBezel(BezelType bezel) {
    m_bezel = bezel;
    update();
}

void RoundedButton::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    update();
}

void RoundedButton::setType(RoundedButtonType type) {
    m_type = type;
    applyType();
}

void RoundedButton::setTitle(const QString& title) {
    setText(title);
    m_hasPlainTitle = true;
    updateGeometry();
    update();
}

void RoundedButton::setAttributedTitle(const AttributedString& title) {
    m_attributedTitle = title;
    setText(title.string());
    m_hasPlainTitle = false;
    updateGeometry();
    update();
}

void RoundedButton::setSubtitle(const QString& subtitle) {
    m_subtitle = subtitle;
    m_hasPlainTitle = true;
    updateGeometry();
    update();
}

void RoundedButton::setOn(bool on) {
    m_isOn = on;
    update();
    updateImageTints();
}

void RoundedButton::applyType() {
    const TypeMetrics metrics = metricsOf(m_type);
    m_titleInsets = QMarginsF(metrics.horizontalInset, metrics.verticalInset, metrics.horizontalInset,
                              metrics.verticalInset);
    setFont(Drawing::standardFontOf(metrics.fontSize, metrics.weight));
    m_menu->setFont(font());
    updateGeometry();
    update();
}

void RoundedButton::addMenuItem(const QString& title, int tag) {
    QAction* item = m_menu->addAction(title);
    item->setData(tag);
    if (m_rightImage.isNull())
        setRightImage(Images::named(QString::fromLatin1(kMenuMarker)));
}

void RoundedButton::addMenuSeparator() {
    m_menu->addSeparator();
}

void RoundedButton::removeAllMenuItems() {
    m_menu->clear();
    setRightImage(QImage());
}

void RoundedButton::selectMenuItem(int tag) {
    for (QAction* item : m_menu->actions()) {
        if (!item->isSeparator() && item->data().toInt() == tag) {
            setTitle(item->text());
            return;
        }
    }
}

void RoundedButton::showMenu() {
    if (m_menu->actions().isEmpty())
        return;
    m_menu->exec(mapToGlobal(QPoint(0, height() + 4)));
}

void RoundedButton::menuItemClicked(QAction* item) {
    m_isMouseOver = false;
    updateImageTints();
    setTitle(item->text());
    if (clickedHandler)
        clickedHandler(this, ClickType::middle, item->data().toInt());
}

AttributedString RoundedButton::titleString(bool isSubtitle) const {
    const ParagraphStyle paragraph{Qt::AlignHCenter, ParagraphStyle::LineBreak::truncatingMiddle};
    if (!isSubtitle && !m_hasPlainTitle) {
        AttributedString title(m_attributedTitle);
        QTextCharFormat format;
        format.setFont(font(), QTextCharFormat::FontPropertiesAll);
        title.mergeFormat(format);
        title.setParagraphStyle(paragraph);
        return title;
    }
    const QString text = isSubtitle ? m_subtitle : this->text();
    QFont textFont = font();
    if (isSubtitle) {
        const double size = (font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF()) * 0.8;
        textFont = Drawing::standardFontOf(size, QFont::DemiBold);
    }
    QColor color = isActive() ? m_filledTitleColor : m_titleColor;
    if (!isEnabled())
        color = withAlpha(color, m_disabledTitleAlpha);
    if (isSubtitle)
        color = withAlpha(color, 0.8);
    if (isDown())
        color = withAlpha(color, kPressedAlpha);

    AttributedString result;
    if (m_parseMarkdown) {
        result = MarkdownParser(text, textFont, color).parsedString();
    } else {
        QTextCharFormat format;
        format.setFont(textFont, QTextCharFormat::FontPropertiesAll);
        format.setForeground(color);
        result = AttributedString(text, format);
    }
    result.setParagraphStyle(paragraph);
    return result;
}

QSizeF RoundedButton::measuredWithMinWidth(const AttributedString& text) const {
    const QSizeF size = text.boundingSize(std::numeric_limits<double>::max());
    double width = std::ceil(size.width());
    if (m_maintainMinWidth) {
        m_currentMinTitleWidth = std::max(m_currentMinTitleWidth, width);
        width = std::max(width, m_currentMinTitleWidth);
    } else {
        m_currentMinTitleWidth = 0;
    }
    return {width, std::ceil(size.height())};
}

QSize RoundedButton::sizeHint() const {
    const QSizeF title = measuredWithMinWidth(titleString(false));
    double width = title.width();
    double height = title.height();
    if (!m_subtitle.isEmpty()) {
        const QSizeF subtitle = measuredWithMinWidth(titleString(true));
        width = std::max(width, subtitle.width());
        height = std::max(height, subtitle.height());
    }
    width += m_titleInsets.left() + m_titleInsets.right();
    for (const QImage* image : {&m_leftImage, &m_rightImage}) {
        if (!image->isNull())
            width += image->width() + m_contentSpacing;
    }
    height += m_titleInsets.top() + m_titleInsets.bottom();
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void RoundedButton::updateImageView(QLabel* view, const QImage& image) {
    view->resize(image.size());
    view->setVisible(!image.isNull());
    update();
    layoutImageViews();
    m_imageTint.reset();
    updateImageTints();
    updateGeometry();
}

void RoundedButton::updateImageTints() {
    const QColor color = isActive() ? m_filledTitleColor : m_titleColor;
    // A new pixmap repaints the button beneath it, which tints again: only a change sets one.
    if (m_imageTint == color)
        return;
    m_imageTint = color;
    m_leftView->setPixmap(QPixmap::fromImage(Images::tinted(m_leftImage, color)));
    m_rightView->setPixmap(QPixmap::fromImage(Images::tinted(m_rightImage, color)));
}

void RoundedButton::layoutImageViews() {
    if (!m_leftImage.isNull())
        m_leftView->move(int(m_titleInsets.left()), int(height() / 2.0 - m_leftView->height() / 2.0));
    if (!m_rightImage.isNull())
        m_rightView->move(int(width() - m_rightView->width() - m_titleInsets.right()),
                          int(height() / 2.0 - m_rightView->height() / 2.0));
}

void RoundedButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    layoutImageViews();
}

void RoundedButton::paintEvent(QPaintEvent*) {
    updateImageTints();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor fill = isEnabled() ? m_buttonColor : m_disabledButtonColor;
    if (isDown())
        fill = withAlpha(fill, kPressedAlpha);
    const double radius = m_cornerRadius < 0 ? height() / 2.0 : m_cornerRadius;
    const bool filled = m_bezel == BezelType::filled || (m_bezel == BezelType::mouseOverFill && isActive());
    if (filled) {
        QPainterPath bezel;
        bezel.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(bezel, fill);
    }
    // Reached by Tab, the button shows that the keyboard is on it.
    if (hasFocus()) {
        const double pen = 2;
        painter.setPen(QPen(palette().color(QPalette::Highlight), pen));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        painter.drawRoundedRect(ring, std::max(0.0, radius - pen / 2), std::max(0.0, radius - pen / 2));
    }

    double x = m_titleInsets.left();
    double width = this->width() - m_titleInsets.left() - m_titleInsets.right();
    if (!m_rightImage.isNull())
        width -= m_rightImage.width() + m_contentSpacing;
    if (!m_leftImage.isNull()) {
        width -= m_leftImage.width() + m_contentSpacing;
        x += m_leftImage.width() + m_contentSpacing;
    }
    const AttributedString title = titleString(false);
    const QSizeF titleSize = measuredWithMinWidth(title);
    if (m_subtitle.isEmpty()) {
        title.draw(painter, QRectF(x, height() / 2.0 - titleSize.height() / 2, width, titleSize.height()));
        return;
    }
    const AttributedString subtitle = titleString(true);
    const QSizeF subtitleSize = measuredWithMinWidth(subtitle);
    title.draw(painter, QRectF(x, height() / 2.0 - titleSize.height(), width, titleSize.height()));
    subtitle.draw(painter, QRectF(x, height() / 2.0 + 2, width, subtitleSize.height()));
}

void RoundedButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_isMouseOver = true;
    updateImageTints();
    update();
}

void RoundedButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_isMouseOver = false;
    updateImageTints();
    update();
}

void RoundedButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateImageTints();
}

void RoundedButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressX = event->position().x();
}

void RoundedButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool completesClick =
        event->button() == Qt::LeftButton && m_pressX && isDown() && hitButton(event->position().toPoint());
    const double pressX = m_pressX.value_or(0);
    m_pressX.reset();
    // The button's own clicked() goes out first.
    QAbstractButton::mouseReleaseEvent(event);
    if (completesClick)
        handleClick(zoneAt(pressX));
}

void RoundedButton::keyReleaseEvent(QKeyEvent* event) {
    // The space bar clicks the focused button as the platform's buttons do, on its title.
    const bool completesClick = event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown();
    QAbstractButton::keyReleaseEvent(event);
    if (completesClick)
        handleClick(ClickType::middle);
}

ClickType RoundedButton::zoneAt(double x) const {
    if (!m_leftImage.isNull() && x < m_leftView->geometry().right() + 1 + kImageHitSlop)
        return ClickType::left;
    if (!m_rightImage.isNull() && x > m_rightView->geometry().left() - kImageHitSlop)
        return ClickType::right;
    return ClickType::middle;
}

void RoundedButton::handleClick(ClickType zone) {
    if (!isEnabled())
        return;
    if (m_fullWidthMenuAction) {
        showMenu();
        return;
    }
    if (zone == ClickType::middle)
        showMenu();
    if (clickedHandler)
        clickedHandler(this, zone, -1);
    update();
}
