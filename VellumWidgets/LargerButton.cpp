#include "VellumWidgets/LargerButton.h"

#include "PlinthWidgets/SyncSpinner.h"

#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <cmath>

namespace {
constexpr double spinnerRightInset = 8;
constexpr double turnSeconds = 1.5;
} // namespace

LargerButton::LargerButton(QWidget* parent) : QPushButton(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LargerButton::sizeHint() const {
    const QSize platform = QPushButton::sizeHint();
    return {int(std::lround(platform.width() * 1.2)), platform.height()};
}

void LargerButton::setShowProgress(bool showProgress) {
    m_showProgress = showProgress;
    if (!showProgress) {
        if (m_progressSpinner) {
            m_progressSpinner->stopAnimation();
            m_progressSpinner->hide();
        }
        setIcon(QIcon());
        setLayoutDirection(Qt::LeftToRight);
        setEnabled(true);
        return;
    }
    if (!m_progressSpinner) {
        m_progressSpinner = new SyncSpinner(SyncSpinner::SpinnerType::small, this);
        auto* opacity = new QGraphicsOpacityEffect(m_progressSpinner);
        opacity->setOpacity(0.5);
        m_progressSpinner->setGraphicsEffect(opacity);
    }
    m_progressSpinner->show();
    placeSpinner();
    // An empty image as large as the spinner, right of the title, keeps the title clear of it.
    QPixmap placeholder(m_progressSpinner->sizeHint());
    placeholder.fill(Qt::transparent);
    setIconSize(placeholder.size());
    setIcon(QIcon(placeholder));
    setLayoutDirection(Qt::RightToLeft);
    setEnabled(false);
    QPointer<LargerButton> button(this);
    QTimer::singleShot(100, this, [button] {
        if (button && button->m_showProgress && !button->m_progressSpinner->isAnimating())
            button->m_progressSpinner->startReverseAnimation(turnSeconds);
    });
}

void LargerButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void LargerButton::placeSpinner() {
    if (!m_progressSpinner)
        return;
    const QSize size = m_progressSpinner->sizeHint();
    m_progressSpinner->setGeometry(int(width() - spinnerRightInset - size.width()),
                                   (height() - size.height()) / 2, size.width(), size.height());
}
