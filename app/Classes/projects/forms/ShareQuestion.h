#pragma once

#include <QtCore/QString>

#include <functional>

// A question before moving data to or from the team: its texts and icon. The answer is true
// for OK.
struct ShareQuestion {
    QString title;
    QString iconName;
    QString message;
};

using AskShareQuestion =
    std::function<void(const ShareQuestion& question, std::function<void(bool ok)> answer)>;

// Asks with the foundation's alert, with the buttons "okButtonTitle" and "cancelButtonTitle".
void askWithAlert(const ShareQuestion& question, std::function<void(bool ok)> answer);
