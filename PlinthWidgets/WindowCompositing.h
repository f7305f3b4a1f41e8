#pragma once

#include <QtCore/QByteArray>

#include <optional>

// Whether the desktop composites the program's windows: only then does the transparent part
// of a window show what lies below it. An X11 session without a compositing manager shows
// black there, so a window of its own shape draws opaque and cuts its outline with a mask.
namespace WindowCompositing {

// On the application's own display: on X11 whether a compositing manager runs there;
// elsewhere (Wayland composites always) yes.
bool isActive();
// On the X display of that name: whether a compositing manager owns the _NET_WM_CM_S<n>
// selection of its screen n. No when the display cannot be reached.
bool isActive(const QByteArray& displayName);
// For tests: the answer of isActive() from now on; none asks the desktop again.
void setActiveForTesting(std::optional<bool> active);

} // namespace WindowCompositing
