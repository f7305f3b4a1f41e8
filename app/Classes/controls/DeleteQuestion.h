#pragma once

#include <QtCore/QString>

#include <functional>

// The warning a screen shows before it deletes what the user chose, with the way it is put
// to the user.
struct DeleteQuestion {
    QString title;
    QString iconName;
    QString message;
    QString deleteButton;
    QString cancelButton;

    // Puts the question to the user; `answer` gets true for the delete button.
    using Ask =
        std::function<void(const DeleteQuestion& question, std::function<void(bool confirmed)> answer)>;
    // `ask`, or the foundation's alert without one.
    static Ask orAlert(Ask ask);
};
