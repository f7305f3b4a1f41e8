#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QVariantAnimation;

// The rotating sync symbol shown while a sync or a load runs. It is as large as its image
// and turns about its centre, endlessly, until stopped; a running spinner is not
// restarted, so its sense and speed stay until stopAnimation().
class SyncSpinner : public QWidget {
    Q_OBJECT
public:
    enum class SpinnerType { normal = 0, small = 1 };

    explicit SyncSpinner(SpinnerType type, QWidget* parent = nullptr);

    SpinnerType type() const { return m_type; }
    // One turn (clockwise) every `duration` seconds.
    void startAnimation(double duration);
    // One turn the other way every `duration` seconds.
    void startReverseAnimation(double duration);
    void animateRotation(double toDegrees, double duration);
    // The image snaps back to its resting position.
    void stopAnimation();

    bool isAnimating() const;
    // The current rotation in degrees, clockwise.
    double rotation() const { return m_rotation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpinnerType m_type;
    QImage m_image;
    double m_rotation = 0;
    QVariantAnimation* m_animation = nullptr;
};
