#pragma once

// What the program's own drawn widgets tell screen readers. Qt's default for a plain widget
// says nothing of the text or state it paints; these interfaces do.
namespace AccessibleWidgets {

// Makes Qt ask for the program's interfaces first; once is enough, more calls do nothing.
void install();

} // namespace AccessibleWidgets
