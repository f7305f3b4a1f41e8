#pragma once

#include <QtCore/QString>

// The application's short version ("3.1"), "0.0.0" when the program did not set one.
QString BundleVersionShortString();
// The short version with the build number: "3.1 (1234)".
QString BundleVersionString();
// What the program was built as: its version and the source revision that stands for the
// build number. Called once, first thing in main, before any other thread runs.
void SetBundleVersion(const QString& shortVersion, const QString& build);
