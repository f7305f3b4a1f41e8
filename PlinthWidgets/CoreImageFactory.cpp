#include "PlinthWidgets/CoreImageFactory.h"

#include "Plinth/Localization.h"

namespace CoreImageFactory {

QString resourceName(ImageName name, bool isTemplate) {
    QString text =
        name == ImageName::syncSpinner ? QStringLiteral("SyncSpinner") : QStringLiteral("SyncSpinnerSmall");
    if (isTemplate)
        text += QStringLiteral("Template");
    return text;
}

QImage image(ImageName name, bool isTemplate) {
    const QString path = Bundle::plinth().pathForResource(
        QStringLiteral("images/") + resourceName(name, isTemplate) + QStringLiteral(".png"));
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace CoreImageFactory
