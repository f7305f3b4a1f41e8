#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// The one call that puts a question or a warning in front of the user from any thread.
namespace AlertUI {

// Shows a warning alert on the main thread, later; the completion gets true when the
// default button was pressed, 0.3 s after the answer.
void showAlert(const QString& title, const QString& iconName, const QString& message,
               const QString& defaultButtonTitle,
               const std::optional<QString>& cancelButtonTitle = std::nullopt,
               std::function<void(bool)> completion = {});

} // namespace AlertUI
