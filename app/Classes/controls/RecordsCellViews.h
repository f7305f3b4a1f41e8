#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class CellLabel;
class RoundedButton;

// One column of a records row: which view draws it, how wide it is and the tag the row's
// setters address it by.
struct RecordCellConfiguration {
    enum class CellType : int {
        singleBig = 0,
        single = 1,
        doubleBig = 2,
        double_ = 3,
        multiline = 4,
        multilineBig = 5,
        state = 6,
        textButton = 7,
        image = 8,
    };
    // None for any other raw value.
    static std::optional<CellType> cellTypeFromRawValue(int rawValue);

    CellType type = CellType::single;
    double maxWidth = 0;
    double minWidth = 0;
    // The column's share of the width the fixed columns leave; 0 for a fixed column.
    double widthRatio = 1.0;
    Qt::Alignment alignment = Qt::AlignLeft;
    qint64 tag = 0;

    // Equal and above 0 together: the column is `maxWidth` wide.
    bool isFixedWidth() const { return maxWidth == minWidth && maxWidth + minWidth > 0; }

    bool operator==(const RecordCellConfiguration& other) const = default;
};

// The round mark of a records row: a 2-point ring, or a disc when filled, inset by 2 points.
// It does not repaint by itself; its owner asks after setting it.
class RecordsCellRoundStateView : public QWidget {
public:
    static constexpr int markSize = 15;

    explicit RecordsCellRoundStateView(QWidget* parent = nullptr);

    QColor color = Qt::white;
    bool isFilled = false;

    QSize sizeHint() const override { return {markSize, markSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The thin bar above a record's columns: its share of the group's figure.
class RecordsCellProgressView : public QWidget {
public:
    explicit RecordsCellProgressView(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor emptyColor() const { return m_emptyColor; }
    void setEmptyColor(const QColor& color);
    // The filled fraction, drawn as given.
    double progress() const { return m_progress; }
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
    QColor m_emptyColor = Qt::white;
    double m_progress = 0;
};

// Base of the column views. Its parts beyond the main label are made on first use. Its
// width ratio is what a proportional column claims of the row; its height that of its content.
class RecordsCellView : public QWidget {
public:
    static constexpr double labelFontSize = 15;
    static constexpr double sublabelFontSize = 11;

    double widthRatio() const { return m_widthRatio; }
    Qt::Alignment alignment() const { return m_alignment; }
    // Aligns the texts, mirrored in a right-to-left row.
    virtual void setAlignment(Qt::Alignment alignment);

    CellLabel* label() const { return m_label; }
    CellLabel* sublabel();
    const CellLabel* madeSublabel() const { return m_sublabel; }
    QWidget* imageView();
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    RecordsCellRoundStateView* stateView();
    RoundedButton* button();
    const RoundedButton* madeButton() const { return m_button; }

    // The height the column needs: its content's.
    virtual int contentHeight() const;
    QSize sizeHint() const override;
    // Places the parts in the column's current bounds; hidden rows get no resize events.
    virtual void layoutContent();

protected:
    RecordsCellView(double widthRatio, CellLabel* label);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The main label above the sublabel, or the other way round, centred together.
    void layoutStack(QWidget* upper, QWidget* lower);

private:
    void applyAlignment();

    double m_widthRatio;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    CellLabel* m_label;
    CellLabel* m_sublabel = nullptr;
    QWidget* m_imageView = nullptr;
    QImage m_image;
    RecordsCellRoundStateView* m_stateView = nullptr;
    RoundedButton* m_button = nullptr;
};

// One line; big shows 15 points, else 11.
class RecordsCellSingleView : public RecordsCellView {
public:
    RecordsCellSingleView(bool big, double widthRatio);
};

// Wrapping lines; big shows 13 points, else 11.
class RecordsCellMultilineView : public RecordsCellView {
public:
    RecordsCellMultilineView(bool big, double widthRatio);
};

// A text over a smaller one (big: a 22-point title), or the small one over the text.
class RecordsCellDoubleView : public RecordsCellView {
public:
    RecordsCellDoubleView(bool big, double widthRatio);

    int contentHeight() const override;
    void layoutContent() override;

private:
    bool m_big;
};

class RecordsCellStateView : public RecordsCellView {
public:
    explicit RecordsCellStateView(double widthRatio);

    int contentHeight() const override;
    void layoutContent() override;
};

class RecordsCellImageView : public RecordsCellView {
public:
    explicit RecordsCellImageView(double widthRatio);

    int contentHeight() const override;
    void layoutContent() override;
};

// A text over a small filled button, which runs the handler when clicked.
class RecordsCellTextButtonView : public RecordsCellView {
public:
    explicit RecordsCellTextButtonView(double widthRatio);

    std::function<void(RoundedButton* button)> buttonTouchedHandler;
    void buttonTouched();

    int contentHeight() const override;
    void layoutContent() override;
};
