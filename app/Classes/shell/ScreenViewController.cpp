#include "app/Classes/shell/ScreenViewController.h"

#include "app/Classes/shell/ScreenView.h"
#include "app/Classes/shell/SidebarViewController.h"
#include "app/Classes/shell/Theme.h"

#include "VellumWidgets/FormViewFactory.h"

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
