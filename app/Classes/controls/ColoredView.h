#pragma once

#include <QtWidgets/QWidget>

// A view that fills itself with one colour (clear at first); whoever changes the colour
// has it redrawn.
class ColoredView : public QWidget {
public:
    explicit ColoredView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::transparent;
};
