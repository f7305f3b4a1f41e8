#include "app/Classes/charts/ChartTexts.h"

#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DurationFormatter.h"

namespace ChartTexts {

QString valueText(double value, bool showRevenue) {
    if (showRevenue)
        return formatCurrency(value);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(value, true) : QString();
}

} // namespace ChartTexts
