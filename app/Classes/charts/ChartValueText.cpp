#include "app/Classes/charts/ChartValueText.h"

#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DurationFormatter.h"

#include <cmath>

QString chartValueText(double value, bool showRevenue) {
    if (!std::isfinite(value))
        return QString();
    if (showRevenue)
        return formatCurrency(value);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(value, true) : QString();
}
