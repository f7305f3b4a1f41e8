#include "app/Classes/shell/SidebarViewController.h"

#include "app/Classes/shell/ScreenView.h"

#include <QtWidgets/QVBoxLayout>

SidebarViewController::SidebarViewController(std::shared_ptr<ScreenViewController> mainViewController)
    : m_mainViewController(std::move(mainViewController)) {
    m_mainViewController->setSidebarViewController(this);
}

SidebarViewController::~SidebarViewController() = default;

QList<ScreenViewController::OptionsBarButton> SidebarViewController::optionsBarButtons() const {
    return m_mainViewController->optionsBarButtons();
}

ScreenViewControllerSubtitleDelegate* SidebarViewController::subtitleDelegate() const {
    return m_mainViewController->subtitleDelegate();
}

void SidebarViewController::setSubtitleDelegate(ScreenViewControllerSubtitleDelegate* delegate) {
    m_mainViewController->setSubtitleDelegate(delegate);
}

ControllerView* SidebarViewController::makeView() {
    auto* view = new ScreenView(*this);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScreenView::widget(*m_mainViewController));
    return view;
}
