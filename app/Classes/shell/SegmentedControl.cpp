#include "app/Classes/shell/SegmentedControl.h"

#include "PlinthWidgets/Images.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include <cmath>

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
}

void SegmentedControl::setSegmentCount(int count) {
    while (segmentCount() > count)
        delete m_segments.takeLast().button;
    while (segmentCount() < count) {
        Segment segment;
        segment.button = new QToolButton(this);
        segment.button->setCheckable(true);
        segment.button->setAutoRaise(true);
        // Reached by Tab; a click leaves the keyboard where it was.
        segment.button->setFocusPolicy(Qt::TabFocus);
        const int index = segmentCount();
        connect(segment.button, &QToolButton::clicked, this, [this, index] { click(index); });
        layout()->addWidget(segment.button);
        m_segments.append(segment);
    }
    if (m_selectedSegment >= count)
        setSelectedSegment(-1);
}

void SegmentedControl::setImage(int segment, const QImage& image) {
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[segment].image = image;
    updateIcon(m_segments[segment]);
}

void SegmentedControl::updateIcon(Segment& segment) {
    if (segment.image.isNull()) {
        segment.button->setIcon(QIcon());
        return;
    }
    const QColor color = palette().color(QPalette::ButtonText);
    QImage tinted = Images::tinted(segment.image, color);
    tinted.setDevicePixelRatio(2.0);
    segment.button->setIcon(QIcon(QPixmap::fromImage(tinted)));
    const QSize size(int(std::lround(segment.image.width() * 0.8 / 2.0)),
                     int(std::lround(segment.image.height() * 0.8 / 2.0)));
    segment.button->setIconSize(size);
}

void SegmentedControl::setSegmentToolTip(int segment, const QString& toolTip) {
    if (segment < 0 || segment >= segmentCount())
        return;
    // A segment shows only its image: the tool tip is what a screen reader calls it too.
    m_segments[segment].button->setToolTip(toolTip);
    m_segments[segment].button->setAccessibleName(toolTip);
}

QString SegmentedControl::segmentToolTip(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].button->toolTip() : QString();
}

void SegmentedControl::setTag(int segment, int tag) {
    if (segment >= 0 && segment < segmentCount())
        m_segments[segment].tag = tag;
}

int SegmentedControl::tag(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].tag : -1;
}

void SegmentedControl::setSelectedSegment(int segment) {
    m_selectedSegment = segment >= 0 && segment < segmentCount() ? segment : -1;
    for (int i = 0; i < segmentCount(); ++i)
        m_segments[i].button->setChecked(i == m_selectedSegment);
}

int SegmentedControl::selectedTag() const {
    return tag(m_selectedSegment);
}

QRect SegmentedControl::segmentRect(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].button->geometry() : QRect();
}

void SegmentedControl::click(int segment) {
    setSelectedSegment(segment);
    Q_EMIT clicked();
}

void SegmentedControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        for (Segment& segment : m_segments)
            updateIcon(segment);
}
