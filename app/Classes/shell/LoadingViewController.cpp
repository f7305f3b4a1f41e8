#include "app/Classes/shell/LoadingViewController.h"

#include "app/Classes/controls/ScreenView.h"

#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>

namespace {

// The spinning style of an indeterminate progress indicator: twelve spokes whose
// brightness runs round once a second.
class ProgressSpinner : public QWidget {
public:
    ProgressSpinner() {
        setFixedSize(32, 32);
        m_animation.setStartValue(0);
        m_animation.setEndValue(kSpokes);
        m_animation.setDuration(1000);
        m_animation.setLoopCount(-1);
        QObject::connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_head = value.toInt() % kSpokes;
            update();
        });
    }
    void startAnimation() { m_animation.start(); }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        const QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < kSpokes; ++i) {
            QColor spoke = color;
            spoke.setAlphaF(0.15f + 0.85f * float((kSpokes + i - m_head) % kSpokes) / float(kSpokes));
            painter.setPen(QPen(spoke, 2.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -7), QPointF(0, -13));
            painter.rotate(360.0 / kSpokes);
        }
    }

private:
    static constexpr int kSpokes = 12;
    QVariantAnimation m_animation;
    int m_head = 0;
};

} // namespace

LoadingViewController::LoadingViewController() : FormPopoverViewController(FormViewFactory::shared()) {}

ControllerView* LoadingViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    return view;
}

void LoadingViewController::viewDidLoad() {
    auto* view = dynamic_cast<QWidget*>(loadedView());
    auto* spinner = new ProgressSpinner;
    auto* layout = new QGridLayout(view);
    layout->addWidget(spinner, 0, 0, Qt::AlignCenter);
    spinner->startAnimation();
    m_loadingSpinner = spinner;
}
