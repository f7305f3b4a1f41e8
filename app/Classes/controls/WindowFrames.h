#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>

// Where a window comes back: its frame is kept per arrangement of screens, as desktop programs
// keep it, and is brought onto a screen that is there.
namespace WindowFrames {

// Names the arrangement of the screens now, one "width×height+x+y" each, in a fixed order.
QString screenSetup();
QString screenSetup(QList<QRect> screens);
// `frame` as it may show on `available` (the screens' usable areas): unchanged while enough of
// its top lies on one of them to be grabbed, else centred on the first, no larger than it.
QRect placed(const QRect& frame, const QList<QRect>& available);
// The same on the screens now.
QRect placed(const QRect& frame);

} // namespace WindowFrames
