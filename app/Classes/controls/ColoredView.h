#pragma once

#include <QtWidgets/QWidget>

// A view that fills itself with one colour (clear at first); whoever changes the colour
// has it redrawn.
class ColoredView : public QWidget {
public:
    explicit ColoredView(QWidget* parent = nullptr);
    ~ColoredView() override;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // Fills the view with the named colour of the current appearance, also after it changes.
    void setBackgroundColorName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::transparent;
    QString m_backgroundColorName;
};
