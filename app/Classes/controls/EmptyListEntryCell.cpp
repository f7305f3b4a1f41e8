#include "app/Classes/controls/EmptyListEntryCell.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/rows/EmptyCellData.h"

#include "platform/dispatch/MainQueue.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/SyncSpinner.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

constexpr QSize kCellSize(300, 50);
constexpr QSize kImageSize(21, 20);
constexpr int kSpinnerContainerSide = 25;
constexpr int kSpacing = 6;
// The content leaves this much of the cell's width free.
constexpr int kHorizontalMargin = 60;
constexpr double kFaded = 0.4;
constexpr double kSpinnerTurnSeconds = 2.0;

// The icon in the colour, at the image view's size and faded like the text.
QPixmap fadedIcon(const QImage& image, const QColor& color) {
    const QPixmap tinted = QPixmap::fromImage(Images::tinted(image, color))
                               .scaled(kImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap faded(tinted.size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(kFaded);
    painter.drawPixmap(0, 0, tinted);
    return faded;
}

} // namespace

EmptyListEntryCell::EmptyListEntryCell()
    : m_stack(new QWidget(this)), m_stackLayout(new QHBoxLayout(m_stack)), m_imageView(new QLabel),
      m_button(new QPushButton(this)), m_syncSpinner(new SyncSpinner(SyncSpinner::SpinnerType::normal)),
      m_syncSpinnerContainer(new QWidget), m_titleLabel(new QLabel) {
    resize(kCellSize);
    m_syncSpinnerContainer->setFixedSize(kSpinnerContainerSide, kSpinnerContainerSide);
    auto* spinnerLayout = new QHBoxLayout(m_syncSpinnerContainer);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_syncSpinner, 0, Qt::AlignCenter);
    m_imageView->setFixedSize(kImageSize);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(Drawing::standardFontOf(15));
    // Inside a list the label would take the list's text role, not the colour set below.
    m_titleLabel->setForegroundRole(QPalette::WindowText);

    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(kSpacing);
    m_stackLayout->addWidget(m_syncSpinnerContainer);
    m_stackLayout->addWidget(m_imageView);
    m_stackLayout->addWidget(m_titleLabel, 1);

    // Over the content and as far again beside it, so that a click near the text counts.
    m_button->setFlat(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_button->raise();
    connect(m_button, &QPushButton::clicked, this, &EmptyListEntryCell::buttonClicked);
}

EmptyListEntryCell::~EmptyListEntryCell() {
    m_syncSpinner->stopAnimation();
}

void EmptyListEntryCell::configure(const EmptyCellData& data) {
    const QColor color = NamedColors::named(QStringLiteral("cellTitleColor"));
    const bool teamHelp = data.type() == EmptyCellData::CellType::noTeamProjectsAdmin ||
                          data.type() == EmptyCellData::CellType::noTeamProjectsUser;
    QColor faded = color;
    faded.setAlphaF(float(kFaded));
    const QImage image =
        Images::named(teamHelp ? QStringLiteral("QuestionmarkButton") : QStringLiteral("NumberPlusButton"));
    m_imageView->setPixmap(image.isNull() ? QPixmap() : fadedIcon(image, color));

    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, faded);
    m_titleLabel->setPalette(palette);
    // A text of several lines reads as one where it fits and wraps at words where not.
    m_wraps = data.text().contains(QLatin1Char('\n'));
    m_title = QString(data.text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAccessibleName(m_title);
    m_titleLabel->setWordWrap(m_wraps);

    m_syncSpinnerContainer->hide();
    m_syncSpinner->stopAnimation();
    m_drawOutline = data.hasAction();
    m_imageView->setVisible(data.hasAction());
    update();

    if (data.type() == EmptyCellData::CellType::loading) {
        m_syncSpinnerContainer->show();
        QPointer<EmptyListEntryCell> self(this);
        MainQueue::async([self] {
            // A cell reused meanwhile for another placeholder keeps its hidden spinner still.
            if (self && !self->m_syncSpinnerContainer->isHidden())
                self->m_syncSpinner->startAnimation(kSpinnerTurnSeconds);
        });
    }
    layoutContent();
}

void EmptyListEntryCell::buttonClicked() {
    if (clickAction)
        clickAction();
}

void EmptyListEntryCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

void EmptyListEntryCell::layoutContent() {
    const int maximum = std::max(0, width() - kHorizontalMargin);
    // The single-line text ends in an ellipsis when it does not fit.
    const int others = m_stackLayout->sizeHint().width() - m_titleLabel->sizeHint().width();
    const int textRoom = std::max(0, maximum - others);
    m_titleLabel->setText(
        m_wraps ? m_title : m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, textRoom));
    // A wrapping label hints a narrow width of its own: the text is given its one-line width
    // where that fits, and its height follows from the width it really gets.
    const int textWidth = std::min(textRoom, m_titleLabel->fontMetrics().horizontalAdvance(m_title) +
                                                 2 * m_titleLabel->margin() + 1);
    const int stackWidth = m_wraps ? std::min(others + textWidth, maximum)
                                   : std::min(m_stackLayout->sizeHint().width(), maximum);
    const int stackHeight =
        m_wraps ? std::max(m_stackLayout->minimumSize().height(), m_titleLabel->heightForWidth(textWidth))
                : m_stackLayout->sizeHint().height();
    QRect stack(0, 0, stackWidth, std::min(stackHeight, height()));
    stack.moveCenter(rect().center());
    m_stack->setGeometry(stack);
    QRect button(0, 0, 2 * stackWidth, stack.height());
    button.moveCenter(rect().center());
    m_button->setGeometry(button);
}

void EmptyListEntryCell::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_drawOutline)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(NamedColors::named(QStringLiteral("cellTitleColor"), 0.5), 0);
    pen.setDashPattern({5, 7});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
