#include "PlinthWidgets/SyncSpinner.h"

#include "PlinthWidgets/CoreImageFactory.h"
#include "PlinthWidgets/Images.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

SyncSpinner::SyncSpinner(SpinnerType type, QWidget* parent)
    : QWidget(parent), m_type(type),
      m_image(CoreImageFactory::image(type == SpinnerType::small
                                          ? CoreImageFactory::ImageName::syncSpinnerSmall
                                          : CoreImageFactory::ImageName::syncSpinner,
                                      true)) {
    setFixedSize(m_image.size());
}

void SyncSpinner::startAnimation(double duration) {
    // Clockwise on screen: the rotation that the platform's y-up coordinates call −2π.
    animateRotation(360, duration);
}

void SyncSpinner::startReverseAnimation(double duration) {
    animateRotation(-360, duration);
}

void SyncSpinner::animateRotation(double toDegrees, double duration) {
    if (m_animation)
        return;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(toDegrees);
    m_animation->setDuration(std::max(1, int(duration * 1000)));
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_rotation = value.toDouble();
        update();
    });
    m_animation->start();
}

void SyncSpinner::stopAnimation() {
    if (!m_animation)
        return;
    delete m_animation;
    m_animation = nullptr;
    m_rotation = 0;
    update();
}

bool SyncSpinner::isAnimating() const {
    return m_animation != nullptr;
}

QSize SyncSpinner::sizeHint() const {
    return m_image.size();
}

void SyncSpinner::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_rotation);
    painter.translate(-m_image.width() / 2.0, -m_image.height() / 2.0);
    // A template image takes the colour of the text around it.
    painter.drawImage(0, 0, Images::tinted(m_image, palette().color(QPalette::WindowText)));
}
