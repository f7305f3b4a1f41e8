#pragma once

#include <QtCore/QString>

namespace ChartTexts {

// A chart value as text: money through the shared currency formatter (the plain number
// formatter without a currency), time through the shared duration formatter with minutes.
// Empty when there is nothing to format with.
QString valueText(double value, bool showRevenue);

} // namespace ChartTexts
