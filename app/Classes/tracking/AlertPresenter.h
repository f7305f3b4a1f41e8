#pragma once

#include <QtCore/QString>

// Puts a warning with one button in front of the user; the application shows it as a dialog.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void showAlert(const QString& title, const QString& iconName, const QString& message,
                           const QString& buttonTitle) = 0;
};
