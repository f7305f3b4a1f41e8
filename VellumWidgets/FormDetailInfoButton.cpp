#include "VellumWidgets/FormDetailInfoButton.h"

#include "PlinthWidgets/EventMonitor.h"
#include "VellumWidgets/FormHintText.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int panelWidth = 300;
constexpr int padding = 10;
constexpr int animationDistance = 20;

// The floating panel with the info text. It closes, fading upwards, at the next mouse press
// anywhere in the application.
class InfoView : public QWidget {
public:
    InfoView(const QString& text, QWidget* parent) : QWidget(parent), m_monitor({QEvent::MouseButtonPress}) {
        m_hintField = FormBase::make<FormHintText>();
        m_hintField->setParseMarkdown(true);
        m_hintField->setValue(text);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->addWidget(m_hintField->view());
        setFixedWidth(panelWidth);
        setAttribute(Qt::WA_TranslucentBackground);
        m_monitor.startLocal([this](QObject*, QEvent*) {
            dismiss();
            return true;
        });
    }

    void dismiss() {
        if (!m_monitor.isInstalled())
            return;
        m_monitor.stop();
        auto* opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity);
        auto* fade = new QPropertyAnimation(opacity, "opacity", this);
        fade->setDuration(200);
        fade->setEndValue(0.0);
        auto* rise = new QPropertyAnimation(this, "pos", this);
        rise->setDuration(200);
        rise->setEndValue(pos() - QPoint(0, animationDistance));
        QObject::connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
        fade->start();
        rise->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0, 0, 0, 50));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    std::shared_ptr<FormHintText> m_hintField;
    EventMonitor m_monitor;
};

} // namespace

FormDetailInfoButton::FormDetailInfoButton() : m_infoButton(new QToolButton) {
    m_infoButton->setAutoRaise(true);
    m_infoButton->setText(QStringLiteral("?"));
    QObject::connect(m_infoButton, &QToolButton::clicked, m_infoButton, [this] { showInfo(); });
}

FormDetailInfoButton::~FormDetailInfoButton() {
    delete m_infoView.data();
    delete m_infoButton.data();
}

QWidget* FormDetailInfoButton::view() const {
    return m_infoButton;
}

void FormDetailInfoButton::showInfo() {
    QWidget* superview = m_infoButton->parentWidget();
    // The panel is open, or still fading out after the click that closes it.
    if (m_infoView || !superview)
        return;
    auto* panel = new InfoView(infoText(), superview);
    m_infoView = panel;
    panel->adjustSize();
    const QRect button = m_infoButton->geometry();
    panel->move(button.left() - padding - panel->width(), button.center().y() - panel->height() / 2);
    panel->show();
    panel->raise();
}
