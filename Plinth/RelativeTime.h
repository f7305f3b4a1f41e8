#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace Date {

// How long ago or ahead `date` lies, as one short localised phrase with one number:
// only the largest calendar unit that is not zero speaks, and a day count that divides
// by seven is told in weeks.
QString timeAgoSinceNow(const QDateTime& date);

} // namespace Date
