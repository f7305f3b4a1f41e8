#pragma once

#include "app/Classes/controls/ScreenViewController.h"
#include "Plinth/EventProtocol.h"

#include <functional>
#include <memory>

class CustomSplitViewController;
class FormViewController;

// The container of the projects, records and team screens in the main window: the main
// screen, and beside it on the right a pane in which the screen shows a form. A window too
// narrow for both shows the form in a popover beside the screen instead. A form with a
// default button and unsaved changes is not replaced without asking whether to save them.
// The container answers for its main screen: the options bar and the window's subtitle are
// the main screen's.
class SidebarViewController : public ScreenViewController, public EventProtocol {
public:
    enum class Event : quint64 { sidebarClosed = 0 };

    static constexpr double mainContentMinWidth = 300;

    // Builds the form controller to show, when it is shown: after the answer to the question
    // about unsaved changes, so that a form saved then is read again by the next one. Null
    // when there is nothing to show any more (the edited object is gone).
    using FormViewControllerMaker = std::function<std::shared_ptr<FormViewController>()>;

    explicit SidebarViewController(std::shared_ptr<ScreenViewController> mainViewController);
    ~SidebarViewController() override;

    const std::shared_ptr<ScreenViewController>& mainViewController() const;
    // The form controller in the pane or in the popover; null without one.
    const std::shared_ptr<FormViewController>& rightViewController() const;
    // A pane slides in or out; requests to show a form are dropped meanwhile.
    bool isAnimating() const;
    CustomSplitViewController& splitViewController() const;

    // Shows `controller` in the right pane (sliding in when `animated` and no pane is open),
    // or in a popover at the right edge of `anchorView` when the window is too narrow.
    // `force` skips the question about unsaved changes. Before the view has loaded the
    // controller is only remembered.
    void showRightViewController(std::shared_ptr<FormViewController> controller, bool animated,
                                 bool stickyHeaders, QWidget* anchorView, bool force = false);
    // The same with a controller that is built only when it is shown: a form that reads an
    // object is built after the old form's changes were saved, and so shows them.
    void showRightViewController(FormViewControllerMaker make, bool animated, bool stickyHeaders,
                                 QWidget* anchorView, bool force = false);
    void showRightPane(bool animated, QWidget* anchorView);
    // The form in the pane closed: the pane slides shut and `sidebarClosed` follows.
    void closeRightPane();
    void popoverDidClose() override;

    QList<OptionsBarButton> optionsBarButtons() const override;
    ScreenViewControllerSubtitleDelegate* subtitleDelegate() const override;
    void setSubtitleDelegate(ScreenViewControllerSubtitleDelegate* delegate) override;

    void viewDidLoad() override;

protected:
    ControllerView* makeView() override;

private:
    void askToSaveChanges(FormViewControllerMaker make, bool animated, bool stickyHeaders,
                          QWidget* anchorView);
    void saveChangesThenShow(FormViewControllerMaker make, bool animated, bool stickyHeaders,
                             QWidget* anchorView);

    struct Private;
    std::unique_ptr<Private> d;
};
