#pragma once

class QWidget;

// The two shadow styles of the house look, set on a widget (one shadow at a time).
namespace Shadow {

// Black at 0.2 opacity, no offset, radius 4.
void addLightShadow(QWidget* widget);
// Black at 0.2 opacity, 2 points right and 5 down, radius 8.
void addDropShadow(QWidget* widget);
void removeShadow(QWidget* widget);

} // namespace Shadow
