#pragma once

#include <QtCore/QString>

// An amount as money text with the environment's shared currency formatter when a currency
// code is set, else as a plain number; "" when it cannot be formatted.
QString formatCurrency(double amount);
