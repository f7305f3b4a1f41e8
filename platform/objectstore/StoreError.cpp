#include "platform/objectstore/StoreError.h"

QString StoreError::description() const {
    QString name;
    switch (code) {
    case Code::none:
        name = QStringLiteral("no error");
        break;
    case Code::validationFailed:
        name = QStringLiteral("validation failed");
        break;
    case Code::multipleValidationErrors:
        name = QStringLiteral("multiple validation errors");
        break;
    case Code::incompleteSave:
        name = QStringLiteral("incomplete save");
        break;
    case Code::openFailed:
        name = QStringLiteral("store cannot be opened");
        break;
    case Code::readOnlyFile:
        name = QStringLiteral("store file is read-only");
        break;
    case Code::readOnlyFolder:
        name = QStringLiteral("store folder is read-only");
        break;
    case Code::notAStore:
        name = QStringLiteral("file is no store");
        break;
    case Code::damaged:
        name = QStringLiteral("store file is damaged");
        break;
    case Code::newerModelVersion:
        name = QStringLiteral("store of a newer model version");
        break;
    case Code::migrationFailed:
        name = QStringLiteral("store migration failed");
        break;
    case Code::fetchFailed:
        name = QStringLiteral("fetch failed");
        break;
    case Code::copyFailed:
        name = QStringLiteral("store copy failed");
        break;
    }
    return message.isEmpty() ? name : name + QStringLiteral(": ") + message;
}
