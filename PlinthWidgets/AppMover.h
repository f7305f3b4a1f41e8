#pragma once

// Where other desktops ask to move a program into their applications folder at start-up.
// On Linux the package manager puts the program where it belongs, so there is never
// anything to move: the shell may call these unconditionally.
namespace AppMover {

inline void moveIfNecessary() {}
inline bool isMoving() {
    return false;
}

} // namespace AppMover
