#pragma once

#include <QtWidgets/QWidget>

// The sidebar's backdrop: a container that fills itself with the sidebar colour of the
// current palette, a little apart from the window's own background.
class FlippedEffectView : public QWidget {
    Q_OBJECT
public:
    explicit FlippedEffectView(QWidget* parent = nullptr);

    // The window colour moved 4 % towards the text colour.
    static QColor sidebarColor(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
};
