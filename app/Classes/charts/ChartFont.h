#pragma once

#include <QtGui/QFont>

namespace Charts {

// The font of every chart text: DejaVu Sans, whose digits all have one width, so that
// figures keep their place while they change.
QFont standardFont(double size, QFont::Weight weight = QFont::Normal);

} // namespace Charts
