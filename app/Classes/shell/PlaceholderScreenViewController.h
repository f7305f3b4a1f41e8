#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenViewController.h"

// An empty screen that shows only its name: what the main window shows for a screen whose
// content is not part of the program yet. The menu commands that work on a screen's
// content are disabled while it is in front.
class PlaceholderScreenViewController : public ScreenViewController, public MainMenuItemDelegate {
public:
    explicit PlaceholderScreenViewController(QString title);

    QString title() const { return m_title; }

    void updateMainMenuItem(QAction*) override {}
    bool validateMainMenuItem(QAction* item) override;

protected:
    ControllerView* makeView() override;

private:
    QString m_title;
};
