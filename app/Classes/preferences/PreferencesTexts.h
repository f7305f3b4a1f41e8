#pragma once

#include <QtCore/QString>

// Whole minutes of a duration with their unit: "1 minute", "90 minutes". The unit is singular
// from 60 s up to 119 s.
QString minutesText(int seconds);
