#pragma once

#include <QtCore/QString>

// A version text as an integer that compares like the version: "3.2.1" is 30201.
// The places are two decimal digits wide (components from 100 on spill into the next
// place) and pieces that are no whole number are dropped; 0 for fewer than two numbers.
qint64 AppVersionAsInt(const QString& versionString);
