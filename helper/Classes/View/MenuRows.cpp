#include "helper/Classes/View/MenuRows.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Plinth/RelativeTime.h"
#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Images.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <cmath>

namespace {

constexpr int kCellSpacing = 6;
constexpr int kStripSpacing = 5;
constexpr double kTitleScale = 0.9;
// A dimmed text goes half the way to the background, as far as it still reads there.
constexpr double kDimmedAmount = 0.5;
constexpr double kMinimumContrast = 4.5;
constexpr int kStripFontPoints = 11;
constexpr int kStripButtonPadding = 20;

const QList<MenuButtonStrip::Item>& adjustStrip() {
    static const QList<MenuButtonStrip::Item> items{
        {-30, QStringLiteral("-30")},
        {-10, QStringLiteral("-10")},
        {-5, QStringLiteral("-5")},
        {-1, QStringLiteral("-1")},
        {MenuButtonStrip::delimiterTag, QString()},
        {5, QStringLiteral("+5")},
        {MenuButtonStrip::delimiterTag, QString()},
        {0, QStringLiteral("MenubarRewindToEndOfLastEntry")},
        {MenuButtonStrip::spacerTag, QString()},
    };
    return items;
}

const QList<MenuButtonStrip::Item>& stopStrip() {
    static const QList<MenuButtonStrip::Item> items{
        {-30, QStringLiteral("-30")},
        {-10, QStringLiteral("-10")},
        {-5, QStringLiteral("-5")},
        {-1, QStringLiteral("-1")},
        {MenuButtonStrip::delimiterTag, QString()},
        {5, QStringLiteral("+5")},
        {MenuButtonStrip::spacerTag, QString()},
        {0, QString()},
    };
    return items;
}

// A strip button is as wide as its text: the style's least button width would squeeze the
// strip's last button below its text within the menu's greatest width.
void setStripButtonText(QPushButton* button, const QString& text) {
    button->setText(text);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + kStripButtonPadding);
}

// The layout of a row with a dimmed title over a strip of buttons; answers the strip's layout.
QHBoxLayout* stripRowLayout(QWidget* row, MenuLabel* title) {
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kStripSpacing);
    title->setEnabled(false);
    title->setFont(menuFont(kTitleScale));
    title->setDimmed(true);
    rows->addWidget(title);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(kStripSpacing);
    rows->addLayout(strip);
    return strip;
}

// Builds the strip into `layout`; calls `made` with each button it makes.
void buildStrip(QHBoxLayout* layout, const QList<MenuButtonStrip::Item>& items, QWidget* owner,
                const std::function<void(QPushButton*, int)>& made) {
    QFont font = owner->font();
    font.setPointSize(kStripFontPoints);
    for (const MenuButtonStrip::Item& item : items) {
        if (item.tag == MenuButtonStrip::delimiterTag) {
            MenuLabel* delimiter = makeMenuLabel(owner);
            delimiter->setText(QStringLiteral("|"));
            delimiter->setDimmed(true);
            layout->addWidget(delimiter);
        } else if (item.tag == MenuButtonStrip::spacerTag) {
            layout->addStretch(1);
        } else {
            auto* button = new QPushButton(owner);
            button->setFont(font);
            setStripButtonText(button,
                               item.tag == 0 && !item.title.isEmpty() ? localized(item.title) : item.title);
            button->setFocusPolicy(Qt::NoFocus);
            button->setProperty("tag", item.tag);
            layout->addWidget(button);
            made(button, item.tag);
        }
    }
}

} // namespace

QKeySequence menuHotkeySequence(const QString& hotkey) {
    const QString key = hotkey.section(QChar(0x2318), 1).trimmed();
    if (!hotkey.startsWith(QChar(0x2318)) || key.size() != 1 || !key.at(0).isLetterOrNumber() ||
        key.at(0).unicode() > 127)
        return {};
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(key.at(0).toUpper().unicode())));
}

QString menuHotkeyText(const QString& hotkey) {
    const QKeySequence sequence = menuHotkeySequence(hotkey);
    return sequence.isEmpty() ? hotkey : sequence.toString(QKeySequence::NativeText);
}

MenuLabel::MenuLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(menuFont());
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
}

QSize MenuLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void MenuLabel::setDimmed(bool dimmed) {
    m_dimmed = dimmed;
    update();
}

QColor MenuLabel::textColor() const {
    const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    return m_dimmed ? Color::dimmedTextColor(text, palette().color(QPalette::Active, QPalette::Window),
                                             kDimmedAmount, kMinimumContrast)
                    : text;
}

void MenuLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(textColor());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), int(alignment()), shown);
}

QFont menuFont(double scale) {
    QFont font = QApplication::font("QMenu");
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 13.0;
    font.setPointSizeF(std::round(points * scale));
    font.setWeight(QFont::Normal);
    return font;
}

MenuLabel* makeMenuLabel(QWidget* parent) {
    return new MenuLabel(parent);
}

QString menuTimeText(const QDateTime& time) {
    return QLocale().toString(time.toLocalTime().time(), QLocale::ShortFormat);
}

MenuClickArea::MenuClickArea(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void MenuClickArea::paintEvent(QPaintEvent*) {}

MenuCellView::MenuCellView()
    : m_stack(new QHBoxLayout(this)), m_labelField(makeMenuLabel(this)), m_hotKeyField(makeMenuLabel(this)),
      m_spacerView(new QWidget(this)), m_clickArea(new MenuClickArea(this)), m_image(new QLabel(this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(kCellSpacing);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_labelField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_hotKeyField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_hotKeyField->setEnabled(false);
    m_hotKeyField->setDimmed(true);
    m_spacerView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_image->hide();
    m_hotKeyField->hide();
    m_spacerView->hide();
}

void MenuCellView::update() {
    if (!data)
        return;
    for (QWidget* view : {static_cast<QWidget*>(m_image), static_cast<QWidget*>(m_labelField), m_spacerView,
                          static_cast<QWidget*>(m_hotKeyField)}) {
        m_stack->removeWidget(view);
        view->hide();
    }
    const int labelHeight = QFontMetrics(menuFont(data->isTitle ? kTitleScale : 1.0)).height();
    if (data->iconName) {
        // Only a running timer's row shows its icon in the task's colour.
        const bool tinted = data->action.kind == MenuEntry::Entry::Action::Kind::stop && data->color;
        const QColor color =
            tinted ? Color::fromHexValue(quint32(*data->color)) : palette().color(QPalette::WindowText);
        const QImage icon = Images::named(*data->iconName);
        m_image->setPixmap(icon.isNull()
                               ? QPixmap()
                               : QPixmap::fromImage(Images::tinted(
                                     icon.scaledToHeight(labelHeight, Qt::SmoothTransformation), color)));
        m_image->setFixedSize(labelHeight, labelHeight);
        m_image->setProperty("tint", color);
        m_stack->addWidget(m_image);
        m_image->show();
    }
    m_labelField->setText(data->label);
    m_labelField->setEnabled(!data->isTitle);
    m_labelField->setFont(menuFont(data->isTitle ? kTitleScale : 1.0));
    m_labelField->setDimmed(data->isTitle);
    m_stack->addWidget(m_labelField, 1);
    m_labelField->show();
    if (!data->hotkey.isEmpty()) {
        m_hotKeyField->setText(menuHotkeyText(data->hotkey));
        m_stack->addWidget(m_spacerView);
        m_stack->addWidget(m_hotKeyField);
        m_spacerView->show();
        m_hotKeyField->show();
    }
    m_clickArea->raise();
}

int MenuCellView::fittingWidth(const MenuEntry::Entry& entry, const QFontMetrics& metrics,
                               const QFontMetrics& titleMetrics) {
    const QFontMetrics& label = entry.isTitle ? titleMetrics : metrics;
    int width = label.horizontalAdvance(entry.label);
    if (entry.iconName)
        width += label.height() + kCellSpacing;
    if (!entry.hotkey.isEmpty())
        width += 2 * kCellSpacing + metrics.horizontalAdvance(menuHotkeyText(entry.hotkey));
    return width;
}

QFont MenuCellView::titleFont() {
    return menuFont(kTitleScale);
}

void MenuCellView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_clickArea->setGeometry(rect());
}

MenuSeparatorCell::MenuSeparatorCell() = default;

void MenuSeparatorCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.2f);
    painter.setPen(QPen(color, 1));
    const int y = height() / 2;
    painter.drawLine(0, y, width(), y);
}

MenuSearchView::MenuSearchView() {
    setClearButtonEnabled(true);
    setFrame(true);
}

void MenuSearchView::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect();
    setCursorPosition(int(text().size()));
}

MenuAdjustTimerView::MenuAdjustTimerView() : m_labelField(makeMenuLabel(this)) {
    QHBoxLayout* strip = stripRowLayout(this, m_labelField);
    buildStrip(strip, adjustStrip(), this, [this](QPushButton* button, int) {
        m_buttons.append(button);
        connect(button, &QPushButton::clicked, this, [this, button] { buttonClicked(button); });
    });
}

void MenuAdjustTimerView::updateLabel() {
    const QDateTime start =
        QDateTime::fromMSecsSinceEpoch(qint64(std::isfinite(startTime) ? startTime * 1000.0 : 0));
    m_labelField->setText(localized(QStringLiteral("MenubarRewindStartTime")).arg(menuTimeText(start)));
}

void MenuAdjustTimerView::buttonClicked(QAbstractButton* button) {
    if (adjustHandler)
        adjustHandler(button->property("tag").toInt());
}

MenuStopPastTimerView::MenuStopPastTimerView() : m_labelField(makeMenuLabel(this)) {
    QHBoxLayout* strip = stripRowLayout(this, m_labelField);
    buildStrip(strip, stopStrip(), this, [this](QPushButton* button, int tag) {
        m_buttons.append(button);
        if (tag == 0)
            m_stopButton = button;
        connect(button, &QPushButton::clicked, this, [this, button] { buttonClicked(button); });
    });
    updateLabel();
}

void MenuStopPastTimerView::updateLabel() {
    const qint64 offset = qint64(m_adjustedStopTime) * 60;
    const QDateTime stop = Clock::now().addSecs(offset);
    m_labelField->setText(localized(QStringLiteral("MenubarStopTimerInPast")).arg(menuTimeText(stop)));
    if (m_stopButton) {
        setStripButtonText(m_stopButton,
                           m_adjustedStopTime != 0
                               ? localized(QStringLiteral("MenubarStopPast")).arg(Date::timeAgoSinceNow(stop))
                               : localized(QStringLiteral("MenubarStopNow")));
    }
}

void MenuStopPastTimerView::buttonClicked(QAbstractButton* button) {
    const int tag = button->property("tag").toInt();
    if (tag == 0) {
        if (stopHandler)
            stopHandler(m_adjustedStopTime);
        return;
    }
    // A stop after now would end the record in the future.
    m_adjustedStopTime = std::min(0, m_adjustedStopTime + tag);
    updateLabel();
}
