#pragma once

#include <QtCore/QString>

// The application's short version ("3.1"), "0.0.0" when the program did not set one.
QString BundleVersionShortString();
// The short version with the build number: "3.1 (1234)".
QString BundleVersionString();
