#include "app/Classes/controls/FileDialogFilters.h"

#include "Plinth/Localization.h"

QStringList fileDialogFilters(const QStringList& extensions, const QString& label) {
    const QString everyFile = localized(QStringLiteral("FileDialogAllFiles"));
    QStringList named = extensions;
    named.removeAll(QString());
    if (named.isEmpty())
        return {everyFile};
    QStringList patterns;
    for (const QString& extension : std::as_const(named))
        patterns << QStringLiteral("*.") + extension;
    const QString name = label.isEmpty() ? localized(QStringLiteral("FileDialogFilesOfType"))
                                               .arg(named.join(QStringLiteral(", ")).toUpper())
                                         : label;
    return {name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'), everyFile};
}
