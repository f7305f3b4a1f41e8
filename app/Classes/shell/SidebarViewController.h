#pragma once

#include "app/Classes/shell/ScreenViewController.h"

#include <memory>

// The container of the projects, records and team screens in the main window. It answers
// for its main screen: the options bar and the window's subtitle are the main screen's.
// It shows the main screen over its whole area; the pane beside it, in which a screen
// shows its forms, comes with the screens' forms.
class SidebarViewController : public ScreenViewController {
public:
    explicit SidebarViewController(std::shared_ptr<ScreenViewController> mainViewController);
    ~SidebarViewController() override;

    const std::shared_ptr<ScreenViewController>& mainViewController() const { return m_mainViewController; }

    QList<OptionsBarButton> optionsBarButtons() const override;
    ScreenViewControllerSubtitleDelegate* subtitleDelegate() const override;
    void setSubtitleDelegate(ScreenViewControllerSubtitleDelegate* delegate) override;

protected:
    ControllerView* makeView() override;

private:
    std::shared_ptr<ScreenViewController> m_mainViewController;
};
