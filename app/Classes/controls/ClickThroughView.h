#pragma once

#include <QtWidgets/QWidget>

// A view that lets every click and other mouse event through to the views behind it.
class ClickThroughView : public QWidget {
public:
    explicit ClickThroughView(QWidget* parent = nullptr);
};
