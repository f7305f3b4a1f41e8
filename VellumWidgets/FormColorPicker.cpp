#include "VellumWidgets/FormColorPicker.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace {

QColor qColorOf(const RGBColor& color) {
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

// One round swatch, 22 × 22, ringed while checked, and in the highlight colour while it has the focus.
class ColorButton : public QAbstractButton {
public:
    QColor color = Qt::white;
    QImage colorImage;

    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawEllipse(bounds.adjusted(1, 1, -1, -1));
        } else if (isChecked()) {
            painter.setPen(QPen(Qt::gray, 1));
            painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        const QRectF fill = bounds.adjusted(3, 3, -3, -3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? color : palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawEllipse(fill);
        if (isEnabled() && !colorImage.isNull()) {
            QPainterPath circle;
            circle.addEllipse(fill);
            painter.setClipPath(circle);
            painter.drawImage(fill, colorImage);
        }
    }
};

// The custom swatch's mark while a preset is chosen: the colour circle.
QImage chooserImage() {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QConicalGradient wheel(16, 16, 0);
    for (int step = 0; step <= 6; ++step)
        wheel.setColorAt(step / 6.0, QColor::fromHsvF(std::fmod(step / 6.0, 1.0), 0.8, 1.0));
    painter.fillRect(image.rect(), wheel);
    return image;
}

} // namespace

void FormColorPicker::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rebuildSwatches();
    updateSelection();
}

void FormColorPicker::rebuildSwatches() {
    if (!m_container)
        return;
    qDeleteAll(m_presetButtons);
    m_presetButtons.clear();
    delete m_customColorButton;
    auto* layout = static_cast<QHBoxLayout*>(m_container->layout());
    while (layout->count() > 0)
        delete layout->takeAt(0);
    const QList<quint32> colors = colorModel();
    for (qsizetype index = 0; index < colors.size(); ++index) {
        auto* swatch = new ColorButton;
        swatch->color = qColorOf(RGBColor::fromHex(colors.at(index)));
        swatch->setCheckable(true);
        swatch->setEnabled(enabled());
        QObject::connect(swatch, &QAbstractButton::clicked, swatch, [this, index] { clickPreset(index); });
        layout->addWidget(swatch);
        m_presetButtons.append(swatch);
    }
    auto* custom = new ColorButton;
    custom->setCheckable(true);
    custom->setEnabled(enabled());
    QObject::connect(custom, &QAbstractButton::clicked, custom, [this] { openColorDialog(); });
    layout->addWidget(custom);
    layout->addStretch();
    m_customColorButton = custom;
}

void FormColorPicker::updateSelection() {
    if (!m_customColorButton)
        return;
    auto* custom = static_cast<ColorButton*>(m_customColorButton);
    custom->color = qColorOf(value());
    const std::optional<qsizetype> preset = presetIndex();
    for (qsizetype index = 0; index < m_presetButtons.size(); ++index)
        m_presetButtons[index]->setChecked(preset == index);
    // A preset colour leaves the custom swatch showing the chooser's image.
    custom->colorImage = preset ? chooserImage() : QImage();
    custom->setChecked(!preset);
    custom->update();
}

QList<QWidget*> FormColorPicker::keyViews() const {
    QList<QWidget*> views(m_presetButtons.begin(), m_presetButtons.end());
    if (m_customColorButton)
        views.append(m_customColorButton);
    return views;
}

void FormColorPicker::setEnabled(bool enabled) {
    FormColorPickerCore::setEnabled(enabled);
    for (QAbstractButton* swatch : std::as_const(m_presetButtons))
        swatch->setEnabled(enabled);
    m_customColorButton->setEnabled(enabled);
}

void FormColorPicker::openColorDialog() {
    // The swatch toggled itself; it shows the selection until a colour is chosen.
    updateSelection();
    auto* dialog = new QColorDialog(qColorOf(value()), m_container);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    std::weak_ptr<FormBase> weak = weak_from_this();
    QObject::connect(dialog, &QColorDialog::colorSelected, dialog, [weak](const QColor& color) {
        if (const auto picker = std::static_pointer_cast<FormColorPicker>(weak.lock()))
            picker->chooseCustomColor({color.redF(), color.greenF(), color.blueF(), color.alphaF()});
    });
    dialog->open();
}
