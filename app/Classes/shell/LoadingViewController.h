#pragma once

#include "Vellum/FormPopoverViewController.h"

// What the main window shows while the store loads: a spinning progress indicator in the
// middle of the window's background.
class LoadingViewController : public FormPopoverViewController {
public:
    LoadingViewController();

    void viewDidLoad() override;
    QWidget* loadingSpinner() const { return m_loadingSpinner; }

protected:
    ControllerView* makeView() override;

private:
    QWidget* m_loadingSpinner = nullptr;
};
