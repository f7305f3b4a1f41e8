#pragma once

#include <QtWidgets/QToolButton>

#include <functional>

// A borderless button that shows only its image and calls its handler when clicked.
class ActionButton : public QToolButton {
public:
    explicit ActionButton(QWidget* parent = nullptr);

    std::function<void(ActionButton* button)> clickedHandler;
};
