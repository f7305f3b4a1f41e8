#pragma once

#include "Vellum/ViewController.h"

#include <functional>
#include <memory>

class QSplitter;

// The split view of a screen's container on the background colour: the main pane and at
// most one pane beside it on the right, with a thin divider between. The main pane takes
// every change of the width; the right pane is as wide as its content asks, and slides in
// and out. The user cannot collapse either.
class CustomSplitViewController : public ViewController {
public:
    CustomSplitViewController();
    ~CustomSplitViewController() override;

    QSplitter* splitView();
    int itemCount() const;
    // The pane of the main screen, never narrower than `minimumWidth`.
    void addMainItem(ViewController& controller, double minimumWidth);
    // A pane on the right, collapsed or at its content's width. The pane holds `controller`.
    void addRightItem(std::shared_ptr<ViewController> controller, bool collapsed);
    void removeLastItem();
    // The controller of the right pane; null without one.
    ViewController* rightItemController() const;
    // Opens the right pane, sliding when `animated`; `completion` runs once it is open.
    void expandLastItem(bool animated, std::function<void()> completion = {});
    // Slides the right pane shut; `completion` runs once it is.
    void collapseLastItem(std::function<void()> completion);

protected:
    ControllerView* makeView() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
