#include "PlinthWidgets/AlertUI.h"

#include "PlinthWidgets/WarningAlert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

namespace AlertUI {

void showAlert(const QString& title, const QString& iconName, const QString& message,
               const QString& defaultButtonTitle, const std::optional<QString>& cancelButtonTitle,
               std::function<void(bool)> completion) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [=] {
            auto* alert = new WarningAlert;
            WarningAlert::Options options;
            options.cancelButtonTitle = cancelButtonTitle;
            alert->show(title, iconName, message, defaultButtonTitle, options,
                        [alert, completion](bool confirmed, int) {
                            if (completion)
                                completion(confirmed);
                            alert->deleteLater();
                        });
        },
        Qt::QueuedConnection);
}

} // namespace AlertUI
