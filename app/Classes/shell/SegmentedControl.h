#pragma once

#include <QtCore/QList>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QToolButton;

// A row of joined buttons of which at most one is selected, each with a template image, a
// tool tip and a tag. A click selects the segment and announces `clicked`.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    void setSegmentCount(int count);
    // A template image: its shape is drawn in the palette's text colour, at 0.8 of its size
    // (its pixels count double on every screen).
    void setImage(int segment, const QImage& image);
    void setSegmentToolTip(int segment, const QString& toolTip);
    QString segmentToolTip(int segment) const;
    void setTag(int segment, int tag);
    int tag(int segment) const;

    // -1 when none is.
    int selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(int segment);
    // The tag of the selected segment; -1 when none is selected.
    int selectedTag() const;
    // Where a segment lies, in the control's coordinates.
    QRect segmentRect(int segment) const;
    // Acts as a click on the segment.
    void click(int segment);

Q_SIGNALS:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Segment {
        QToolButton* button = nullptr;
        QImage image;
        int tag = 0;
    };
    void updateIcon(Segment& segment);

    QList<Segment> m_segments;
    int m_selectedSegment = -1;
};
