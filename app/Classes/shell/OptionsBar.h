#pragma once

#include <QtWidgets/QWidget>

class QHBoxLayout;

// The bar under the toolbar that holds the shown screen's own controls, from the leading
// edge on. Its rounded buttons take the title and button colours of the appearance.
class OptionsBar : public QWidget {
public:
    explicit OptionsBar(QWidget* parent = nullptr);

    QHBoxLayout* stackView() const { return m_stackView; }
    // Takes every control out of the bar; the separators it made go away, the controls stay
    // their screens'.
    void removeAllControls();
    // Appends a control, a small rounded button when it is one; `addSpacing` puts a thin
    // separator after it, 80 % as high as the control.
    void addControl(QWidget* view, bool addSpacing);
    QList<QWidget*> controls() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_stackView;
};
