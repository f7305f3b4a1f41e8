#pragma once

#include <QtCore/QPoint>

class QWidget;

// Places a window beside the main window: centred on the main window's screen, `offset` away
// from the centre. It moves the window at once and again once the window manager has mapped
// it: only then does its frame (title bar and borders) count, and a window manager that
// places new windows itself has had its say.
namespace WindowCentring {

// The window the others are placed beside; without one (or once it is gone), the primary
// screen is the main window's screen.
void setMainWindow(QWidget* window);

void centre(QWidget* window, QPoint offset = QPoint());

} // namespace WindowCentring
