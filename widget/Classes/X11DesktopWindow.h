#pragma once

class QWidget;

// Under X11 keeps a widget window below the others, on every desktop and out of the task
// bar and pager; elsewhere (Wayland) the compositor places a plain small window.
void pinToDesktop(QWidget& window);
