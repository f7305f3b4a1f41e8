#pragma once

class QWidget;

// The desktop's close-window keys (Ctrl+W and the like) close `window` the way its title-bar
// button does, through its close event.
namespace WindowCloseKeys {

void install(QWidget& window);

} // namespace WindowCloseKeys
