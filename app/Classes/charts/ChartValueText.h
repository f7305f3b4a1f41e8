#pragma once

#include <QtCore/QString>

// A chart's value as money when the chart shows revenue, else as a duration with minutes;
// empty for no finite value or when the shared formatters are not made yet.
QString chartValueText(double value, bool showRevenue);
