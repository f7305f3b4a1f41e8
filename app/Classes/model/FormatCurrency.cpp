#include "app/Classes/model/FormatCurrency.h"

#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DecimalFormatter.h"

QString formatCurrency(double amount) {
    const WorldFormatter* shared = ModelEnvironment::formatter();
    if (!shared)
        return QString();
    const DecimalFormatter& formatter = shared->internalCurrencyFormatter->currencyCode().isEmpty()
                                            ? *shared->number
                                            : *shared->internalCurrencyFormatter;
    return formatter.string(amount).value_or(QString());
}
