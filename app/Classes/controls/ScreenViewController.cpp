#include "app/Classes/controls/ScreenViewController.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/RoundedButton.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormViewFactory.h"

namespace {

constexpr int kTimeTag = 0;
constexpr int kRevenueTag = 1;

int shownTag(const DataModel& model) {
    return model.localPreferences().showRevenue() ? kRevenueTag : kTimeTag;
}

} // namespace

ScreenViewController::ScreenViewController() : FormPopoverViewController(FormViewFactory::shared()) {}

ScreenViewController::~ScreenViewController() {
    Theme::shared().removeObserver(this);
    for (const OptionsBarButton& button : std::as_const(m_optionsBarButtons))
        delete button.view.data();
}

SidebarViewController* ScreenViewController::sidebarViewController() const {
    return m_sidebarViewController;
}

void ScreenViewController::setSidebarViewController(SidebarViewController* container) {
    m_sidebarViewController = container;
}

void ScreenViewController::setOptionsBarButtons(const QList<OptionsBarButton>& buttons) {
    m_optionsBarButtons = buttons;
}

ScreenViewControllerSubtitleDelegate* ScreenViewController::subtitleDelegate() const {
    return m_subtitleDelegateObject ? m_subtitleDelegate : nullptr;
}

void ScreenViewController::setSubtitleDelegate(ScreenViewControllerSubtitleDelegate* delegate) {
    m_subtitleDelegate = delegate;
    m_subtitleDelegateObject = dynamic_cast<QObject*>(delegate);
}

void ScreenViewController::setSubtitle(const QString& subtitle) {
    m_subtitle = subtitle;
    if (ScreenViewControllerSubtitleDelegate* delegate = subtitleDelegate())
        delegate->subtitleChanged(subtitle);
}

ControllerView* ScreenViewController::makeView() {
    return new ScreenView(*this);
}

RoundedButton* ScreenViewController::makeTimeRevenueButton(DataModel& model) {
    model.addObserver(
        this,
        [this, &model](EventProtocol*, const QVariant&) {
            if (m_timeRevenueButton)
                m_timeRevenueButton->selectMenuItem(shownTag(model));
        },
        DataModel::Event::preferencesChanged);
    m_timeRevenueButton = new RoundedButton;
    m_timeRevenueButton->addMenuItem(localized(QStringLiteral("ProjectOptionsTime")), kTimeTag);
    m_timeRevenueButton->addMenuItem(localized(QStringLiteral("ProjectOptionsRevenue")), kRevenueTag);
    m_timeRevenueButton->selectMenuItem(shownTag(model));
    m_timeRevenueButton->setFullWidthMenuAction(true);
    m_timeRevenueButton->clickedHandler = [&model](RoundedButton*, ClickType type, int tag) {
        if (type != ClickType::middle)
            return;
        model.localPreferences().setShowRevenue(tag == kRevenueTag);
        model.performAction(DataModel::Event::preferencesChanged);
    };
    return m_timeRevenueButton;
}

RoundedButton* ScreenViewController::timeRevenueButton() const {
    return m_timeRevenueButton;
}

void ScreenViewController::focusPopoverForm() {
    FormPopover* popover = activePopover();
    auto* container = popover
                          ? dynamic_cast<FormContainerViewController*>(popover->contentViewController().get())
                          : nullptr;
    if (container && !container->formRenderViewControllers().isEmpty())
        container->formRenderViewControllers().constLast()->focusFirstKeyView();
}

void ScreenViewController::showFormPopover(std::shared_ptr<Form> form, QWidget* anchor, DataModel& model) {
    PopoverAnchor popoverAnchor;
    popoverAnchor.view = anchor;
    popoverAnchor.bounds = anchor ? QRectF(anchor->rect()) : QRectF();
    showPopover(std::make_shared<FormViewController>(std::move(form), model), popoverAnchor, false,
                PopoverEdge::maxY);
}
