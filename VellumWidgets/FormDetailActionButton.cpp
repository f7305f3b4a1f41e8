#include "VellumWidgets/FormDetailActionButton.h"

#include "PlinthWidgets/PlatformToolTip.h"
#include "VellumWidgets/FormIcons.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QToolButton>

namespace {
constexpr int bubbleGap = 10;
constexpr int bubbleShowsMs = 800;
constexpr int bubbleFadesMs = 300;
constexpr int bubbleSinks = 20;
} // namespace

FormDetailActionButton::FormDetailActionButton() : m_button(new QToolButton) {
    m_button->setCheckable(true);
    m_button->setAutoRaise(true);
    QObject::connect(m_button, &QToolButton::clicked, m_button, [this] { clicked(); });
    updateButton();
}

FormDetailActionButton::~FormDetailActionButton() {
    delete m_platformToolTip.data();
    delete m_button.data();
}

QWidget* FormDetailActionButton::view() const {
    return m_button;
}

PlatformToolTip* FormDetailActionButton::bubble() const {
    return m_platformToolTip;
}

void FormDetailActionButton::setEnabled(bool enabled) {
    FormDetailActionButtonCore::setEnabled(enabled);
    m_button->setEnabled(enabled);
}

void FormDetailActionButton::updateButton() {
    if (!m_button)
        return;
    QIcon icon;
    if (const auto off = offImageName())
        icon.addPixmap(FormIcons::named(*off).pixmap(16), QIcon::Normal, QIcon::Off);
    if (const auto on = onImageName())
        icon.addPixmap(FormIcons::named(*on).pixmap(16), QIcon::Normal, QIcon::On);
    m_button->setIcon(icon);
    const QString text = title().value_or(QString());
    m_button->setText(text);
    m_button->setAutoRaise(!isBordered());
    m_button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    m_button->setChecked(isOn());
}

void FormDetailActionButton::clicked() {
    click();
    m_button->setChecked(isOn());
    // A bubble from an earlier click that still shows keeps its place.
    const std::optional<QString> text = bubbleText();
    QWidget* superview = m_button->parentWidget();
    if (m_platformToolTip || !text || !superview)
        return;
    auto* bubble = new PlatformToolTip(superview);
    m_platformToolTip = bubble;
    bubble->setLabel(*text);
    const QPoint origin = m_button->geometry().topLeft();
    bubble->move(origin.x() - (bubble->width() - m_button->width()),
                 origin.y() - (bubble->height() + bubbleGap));
    bubble->show();
    bubble->raise();
    QPointer<PlatformToolTip> weak(bubble);
    QTimer::singleShot(bubbleShowsMs, bubble, [weak] {
        if (!weak)
            return;
        auto* opacity = new QGraphicsOpacityEffect(weak);
        weak->setGraphicsEffect(opacity);
        auto* fade = new QPropertyAnimation(opacity, "opacity", weak);
        fade->setDuration(bubbleFadesMs);
        fade->setEndValue(0.0);
        auto* sink = new QPropertyAnimation(weak, "pos", weak);
        sink->setDuration(bubbleFadesMs);
        sink->setEndValue(weak->pos() + QPoint(0, bubbleSinks));
        QObject::connect(fade, &QPropertyAnimation::finished, weak, [weak] {
            if (weak)
                weak->deleteLater();
        });
        fade->start();
        sink->start();
    });
}
