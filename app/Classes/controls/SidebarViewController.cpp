#include "app/Classes/controls/SidebarViewController.h"

#include "app/Classes/controls/CustomSplitViewController.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormPopover.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace {

// The pause between the answer to the unsaved-changes question and the new form.
constexpr int kReplaceDelayMilliseconds = 200;

} // namespace

struct SidebarViewController::Private {
    std::shared_ptr<CustomSplitViewController> splitViewController =
        std::make_shared<CustomSplitViewController>();
    std::shared_ptr<ScreenViewController> mainViewController;
    std::shared_ptr<FormViewController> rightViewController;
    bool isAnimating = false;
};

SidebarViewController::SidebarViewController(std::shared_ptr<ScreenViewController> mainViewController)
    : d(std::make_unique<Private>()) {
    d->mainViewController = std::move(mainViewController);
    d->mainViewController->setSidebarViewController(this);
}

SidebarViewController::~SidebarViewController() {
    if (d->rightViewController)
        d->rightViewController->removeObserver(this);
}

const std::shared_ptr<ScreenViewController>& SidebarViewController::mainViewController() const {
    return d->mainViewController;
}

const std::shared_ptr<FormViewController>& SidebarViewController::rightViewController() const {
    return d->rightViewController;
}

bool SidebarViewController::isAnimating() const {
    return d->isAnimating;
}

CustomSplitViewController& SidebarViewController::splitViewController() const {
    return *d->splitViewController;
}

QList<ScreenViewController::OptionsBarButton> SidebarViewController::optionsBarButtons() const {
    return d->mainViewController->optionsBarButtons();
}

ScreenViewControllerSubtitleDelegate* SidebarViewController::subtitleDelegate() const {
    return d->mainViewController->subtitleDelegate();
}

void SidebarViewController::setSubtitleDelegate(ScreenViewControllerSubtitleDelegate* delegate) {
    d->mainViewController->setSubtitleDelegate(delegate);
}

ControllerView* SidebarViewController::makeView() {
    return new ScreenView(*this);
}

void SidebarViewController::viewDidLoad() {
    auto* layout = new QVBoxLayout(ScreenView::widget(*this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScreenView::widget(*d->splitViewController));
    d->splitViewController->addMainItem(*d->mainViewController, mainContentMinWidth);
}

void SidebarViewController::showRightViewController(std::shared_ptr<FormViewController> controller,
                                                    bool animated, bool stickyHeaders, QWidget* anchorView,
                                                    bool force) {
    showRightViewController(FormViewControllerMaker([controller] { return controller; }), animated,
                            stickyHeaders, anchorView, force);
}

void SidebarViewController::showRightViewController(FormViewControllerMaker make, bool animated,
                                                    bool stickyHeaders, QWidget* anchorView, bool force) {
    if (d->isAnimating || !make)
        return;
    if (d->rightViewController) {
        const std::shared_ptr<Form> form = d->rightViewController->currentForm();
        if (form && form->defaultButton() && form->hasChanges() && !force) {
            askToSaveChanges(std::move(make), animated, stickyHeaders, anchorView);
            return;
        }
    }
    // Built only now: after a save from the question, the new form reads what was saved.
    std::shared_ptr<FormViewController> controller = make();
    if (!controller) {
        // Nothing to show any more: a saved form that stayed in the pane closes it.
        if (d->rightViewController && force)
            closeRightPane();
        return;
    }
    if (d->rightViewController)
        d->rightViewController->removeObserver(this);
    d->rightViewController = std::move(controller);
    d->rightViewController->addObserver(this, &SidebarViewController::closeRightPane,
                                        FormContainerViewController::Event::close);
    d->rightViewController->setHasStickyHeaders(stickyHeaders);
    d->rightViewController->setNeedsEffectView(true);
    if (isViewLoaded())
        showRightPane(animated, anchorView);
}

void SidebarViewController::askToSaveChanges(FormViewControllerMaker make, bool animated, bool stickyHeaders,
                                             QWidget* anchorView) {
    QPointer<SidebarViewController> self(this);
    QPointer<QWidget> anchor(anchorView);
    AlertUI::showAlert(
        localized(QStringLiteral("UnsavedChangesTitle")), QStringLiteral("WarningIcon"),
        localized(QStringLiteral("UnsavedChangesText")), localized(QStringLiteral("saveButtonTitle")),
        localized(QStringLiteral("discardButtonTitle")),
        [self, make, animated, stickyHeaders, anchor](bool save) {
            if (!self)
                return;
            if (save) {
                self->saveChangesThenShow(make, animated, stickyHeaders, anchor);
                return;
            }
            MainQueue::asyncAfter(kReplaceDelayMilliseconds, [=] {
                if (self)
                    self->showRightViewController(make, animated, stickyHeaders, anchor, true);
            });
        });
}

void SidebarViewController::saveChangesThenShow(FormViewControllerMaker make, bool animated, bool stickyHeaders,
                                                QWidget* anchorView) {
    using ContainerEvent = FormContainerViewController::Event;
    const std::shared_ptr<FormViewController> old = d->rightViewController;
    const std::shared_ptr<Form> form = old ? old->currentForm() : nullptr;
    const std::shared_ptr<FormElementButton> button = form ? form->defaultButton() : nullptr;
    if (!button)
        return;
    // Text that cannot be read would be saved as the last value that could: the form stays,
    // with a notice that names the field.
    if (form->refuseFinishing())
        return;
    // The saved form closes without collapsing the pane: the new form takes its place.
    old->removeObserver(this, ContainerEvent::close);
    auto closed = std::make_shared<bool>(false);
    old->addObserver(
        this, [closed](EventProtocol*, const QVariant&) { *closed = true; }, ContainerEvent::close);
    if (const FormElementButton::ClickedHandler handler = button->buttonClickedHandler())
        handler(*button);

    QPointer<SidebarViewController> self(this);
    QPointer<QWidget> anchor(anchorView);
    MainQueue::asyncAfter(kReplaceDelayMilliseconds, [=] {
        if (!self)
            return;
        if (!*closed && self->d->rightViewController == old) {
            // The form refused to save (a validation error): it stays, with its edits and
            // its message, and closing it later collapses the pane again.
            old->removeObserver(self, ContainerEvent::close);
            old->addObserver(self.data(), &SidebarViewController::closeRightPane, ContainerEvent::close);
            return;
        }
        // The new form is built now, from the data as the old form saved it.
        self->showRightViewController(make, animated, stickyHeaders, anchor, true);
    });
}

void SidebarViewController::showRightPane(bool animated, QWidget* anchorView) {
    if (!d->rightViewController || d->isAnimating)
        return;
    const std::shared_ptr<Form> form = d->rightViewController->currentForm();
    const double width = ScreenView::widget(*this)->width();
    if (form && anchorView && width < mainContentMinWidth + form->width()) {
        d->rightViewController->setHasStickyHeaders(false);
        showPopover(d->rightViewController, {anchorView, QRectF(anchorView->rect())}, true,
                    PopoverEdge::maxX);
        return;
    }

    CustomSplitViewController& split = *d->splitViewController;
    d->isAnimating = true;
    if (split.itemCount() >= 2) {
        // A replacement is not animated.
        split.removeLastItem();
        d->isAnimating = false;
    }
    split.addRightItem(d->rightViewController, d->isAnimating);
    if (!animated) {
        d->isAnimating = false;
        split.expandLastItem(false);
        return;
    }
    QPointer<SidebarViewController> self(this);
    split.expandLastItem(true, [self] {
        if (self)
            self->d->isAnimating = false;
    });
}

void SidebarViewController::closeRightPane() {
    CustomSplitViewController& split = *d->splitViewController;
    if (split.itemCount() != 2)
        return;
    ViewController* closing = split.rightItemController();
    d->isAnimating = true;
    d->mainViewController->viewWillAppear();
    QPointer<SidebarViewController> self(this);
    split.collapseLastItem([self, closing] {
        if (!self)
            return;
        self->d->rightViewController.reset();
        CustomSplitViewController& split = *self->d->splitViewController;
        if (split.itemCount() == 2 && split.rightItemController() == closing)
            split.removeLastItem();
        self->d->mainViewController->viewDidAppear();
        self->d->isAnimating = false;
        self->performAction(Event::sidebarClosed);
    });
}

void SidebarViewController::popoverDidClose() {
    const FormPopover* popover = activePopover();
    if (popover && d->rightViewController && popover->contentViewController() == d->rightViewController) {
        d->rightViewController->removeObserver(this);
        d->rightViewController.reset();
    }
    ScreenViewController::popoverDidClose();
}
