#pragma once

#include "PlinthWidgets/WarningAlert.h"

class QProgressBar;

// A warning alert with a progress bar, for long work. The caller keeps it, updates it as
// the work goes on and closes it when the work ends; the completion runs only when the
// user ends it with its button.
class ProgressAlert : public WarningAlert {
    Q_OBJECT
public:
    static ProgressAlert* show(const QString& title, const QString& iconName, const QString& message,
                               const QString& buttonTitle, QWidget* window, std::function<void()> completion);

    // A progress from 0 to 1 fills the bar; a negative one makes it an animated busy bar.
    void update(const QString& message, double progress);

    QProgressBar* progressBar() const { return m_progressBar; }
    bool isIndeterminate() const;

    ~ProgressAlert() override;

private:
    ProgressAlert();

    QProgressBar* m_progressBar;
};
