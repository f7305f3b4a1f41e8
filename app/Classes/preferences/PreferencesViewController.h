#pragma once

#include "app/Classes/preferences/AnimatedTabViewController.h"
#include "app/Classes/preferences/PreferencesEnvironment.h"

#include <functional>

// The preferences window: one tab per group of settings, General first. The panes read their
// values when the window is made and write every change at once; the window has no apply
// step. A URL that named the plug-ins opens on that tab.
class PreferencesViewController : public AnimatedTabViewController {
public:
    enum Tab { general = 0, workingTimes, reminder, hotkeys, cloud, shortcuts, plugins, backup, support };
    static constexpr int numberOfPanes = 9;

    explicit PreferencesViewController(PreferencesEnvironment environment);
    ~PreferencesViewController() override;

    // Runs when the window is about to close.
    std::function<void()> willClose;
    void makeKeyAndOrderFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void makeTabItem(int position);

    PreferencesEnvironment m_environment;
};
