#include "app/Classes/shell/StoreErrorMessage.h"

#include "platform/objectstore/StoreError.h"
#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QString StoreErrorMessage::text(const StoreError& error) {
    if (error.path.isEmpty())
        return error.description();
    const QString file = QDir::toNativeSeparators(error.path);
    const QString folder = QDir::toNativeSeparators(QFileInfo(error.path).absolutePath());
    switch (error.code) {
    case StoreError::Code::readOnlyFile:
        return localized(QStringLiteral("StoreErrorReadOnlyFile")).arg(file);
    case StoreError::Code::readOnlyFolder:
        return localized(QStringLiteral("StoreErrorReadOnlyFolder")).arg(file, folder);
    case StoreError::Code::notAStore:
        return localized(QStringLiteral("StoreErrorNotAStore")).arg(file);
    case StoreError::Code::damaged:
        return localized(QStringLiteral("StoreErrorDamaged")).arg(file);
    case StoreError::Code::newerModelVersion:
        return localized(QStringLiteral("StoreErrorNewerVersion")).arg(file);
    case StoreError::Code::migrationFailed:
        return localized(QStringLiteral("StoreErrorMigrationFailed")).arg(file);
    default:
        return localized(QStringLiteral("StoreErrorOpenFailed")).arg(file, error.message);
    }
}
