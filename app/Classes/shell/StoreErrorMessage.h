#pragma once

#include <QtCore/QString>

struct StoreError;

// What the user reads when the store cannot be opened at start: the file, what is wrong with
// it and what to do about it. The errors of a store in use read as their description.
namespace StoreErrorMessage {

QString text(const StoreError& error);

} // namespace StoreErrorMessage
