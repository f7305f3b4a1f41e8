#include "Vellum/FormResource.h"

#include "Plinth/Localization.h"

QString FormResource::localized(const QString& key) {
    static const Bundle& bundle = Bundle::library(QStringLiteral("Socle_Vellum"));
    return localizedFrom(key, bundle);
}
