#include "Vellum/FormResource.h"

#include "Plinth/Localization.h"

#include <mutex>

namespace {

const Bundle& vellumBundle() {
    static const Bundle bundle(QStringLiteral(":/Socle_Vellum.bundle"));
    static std::once_flag checked;
    std::call_once(checked, [] {
        if (!bundle.exists())
            qFatal("unable to find bundle named Socle_Vellum");
    });
    return bundle;
}

} // namespace

QString FormResource::localized(const QString& key) {
    return localizedFrom(key, vellumBundle());
}
