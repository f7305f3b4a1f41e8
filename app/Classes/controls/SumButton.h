#pragma once

class QWidget;
class RoundedButton;

// The totals button that floats over the bottom of a list screen, centred: filled, with a
// shadow, a title in Markdown, and no action of its own (it only shows the sum).
namespace SumButton {

// Puts `button` on `parent`, above the list, and gives it its look.
void setUp(RoundedButton& button, QWidget* parent);
// Centres `button` at the bottom of its parent, as wide as its title up to most of the width.
void place(RoundedButton& button);

} // namespace SumButton
