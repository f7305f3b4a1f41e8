#include "PlinthWidgets/ProgressAlert.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>

#include <cmath>

namespace {

// The bar counts in thousandths.
constexpr int kSteps = 1000;

} // namespace

ProgressAlert::ProgressAlert() : m_progressBar(new QProgressBar) {
    m_progressBar->setFixedSize(200, 20);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, kSteps);
    m_progressBar->setValue(0);
}

ProgressAlert::~ProgressAlert() {
    close();
    delete m_progressBar;
}

ProgressAlert* ProgressAlert::show(const QString& title, const QString& iconName, const QString& message,
                                   const QString& buttonTitle, QWidget* window,
                                   std::function<void()> completion) {
    auto* alert = new ProgressAlert;
    Options options;
    options.accessoryView = alert->m_progressBar;
    options.window = window;
    alert->WarningAlert::show(title, iconName, message, buttonTitle, options,
                              [completion = std::move(completion)](bool, int) {
                                  if (completion)
                                      completion();
                              });
    return alert;
}

bool ProgressAlert::isIndeterminate() const {
    return m_progressBar->maximum() == 0;
}

void ProgressAlert::update(const QString& message, double progress) {
    if (alert()) {
        alert()->setInformativeText(message);
        placeAccessoryView();
    }
    if (progress < 0) {
        if (!isIndeterminate())
            m_progressBar->setRange(0, 0);
    } else {
        if (isIndeterminate())
            m_progressBar->setRange(0, kSteps);
        m_progressBar->setValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * kSteps)));
    }
}
