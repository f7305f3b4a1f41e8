#include "app/Classes/preferences/AnimatedTabViewController.h"

#include "app/Classes/controls/ScreenView.h"

#include "Vellum/ViewController.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// A switch between panes resizes in this many milliseconds.
constexpr int kResizeAnimationMs = 150;

} // namespace

AnimatedTabViewController::AnimatedTabViewController(QWidget* parent)
    : QWidget(parent), m_toolBar(new QToolBar(this)), m_stack(new QStackedWidget(this)),
      m_actions(new QActionGroup(this)) {
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_actions->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_stack, 1);
}

AnimatedTabViewController::~AnimatedTabViewController() {
    // The panes' views belong to their controllers.
    for (const Tab& tab : m_tabs) {
        if (tab.view && tab.view->parent() == m_stack) {
            m_stack->removeWidget(tab.view);
            tab.view->hide();
            tab.view->setParent(nullptr);
        }
    }
}

int AnimatedTabViewController::numberOfTabs() const {
    return int(m_tabs.size());
}

int AnimatedTabViewController::selectedTab() const {
    return m_selected;
}

QString AnimatedTabViewController::tabLabel(int position) const {
    return m_labels.value(position);
}

const std::shared_ptr<ViewController>& AnimatedTabViewController::tabController(int position) const {
    return m_tabs.at(position).controller;
}

void AnimatedTabViewController::addTab(const QString& label, const QIcon& icon,
                                       std::shared_ptr<ViewController> controller) {
    QWidget* view = ScreenView::widget(*controller);
    m_stack->addWidget(view);
    const int position = int(m_tabs.size());
    m_tabs.append({std::move(controller), view});
    m_labels.append(label);
    QAction* action = m_toolBar->addAction(icon, label);
    action->setCheckable(true);
    m_actions->addAction(action);
    connect(action, &QAction::triggered, this, [this, position] { selectTab(position); });
}

QSize AnimatedTabViewController::measuredSize(int position) const {
    if (position < 0 || position >= m_tabs.size())
        return QSize();
    const Tab& tab = m_tabs.at(position);
    if (!tab.view)
        return QSize();
    return tab.controller->view()->preferredSize().toSize();
}

void AnimatedTabViewController::selectTab(int position) {
    if (position < 0 || position >= m_tabs.size())
        return;
    // Will select: the incoming pane's natural size.
    m_tabViewSizes.insert(position, measuredSize(position));
    m_selected = position;
    m_stack->setCurrentIndex(position);
    m_actions->actions().at(position)->setChecked(true);
    // Did select.
    resizeWindowToContent(m_tabViewSizes.value(position), true);
}

void AnimatedTabViewController::updateWindowSizeForSelectedTab() {
    const QSize size = measuredSize(m_selected);
    if (m_tabViewSizes.contains(m_selected) && m_tabViewSizes.value(m_selected) == size)
        return;
    m_tabViewSizes.insert(m_selected, size);
    resizeWindowToContent(size, false);
}

void AnimatedTabViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_tabViewSizes.contains(m_selected))
        resizeWindowToContent(m_tabViewSizes.value(m_selected), false);
}

void AnimatedTabViewController::resizeWindowToContent(QSize contentSize, bool animated) {
    QWidget* target = window();
    if (!target || !contentSize.isValid())
        return;
    // The toolbar sits above the content; the frame's top-left corner stays in place, which a
    // top-level window keeps by itself when only its size changes.
    const QSize size(std::max(contentSize.width(), m_toolBar->sizeHint().width()),
                     contentSize.height() + m_toolBar->sizeHint().height());
    if (m_animation)
        m_animation->stop();
    if (target->size() == size)
        return;
    if (!animated || !target->isVisible()) {
        target->setFixedSize(size);
        return;
    }
    target->setMinimumSize(0, 0);
    target->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* animation = new QPropertyAnimation(target, "size", this);
    m_animation = animation;
    animation->setDuration(kResizeAnimationMs);
    animation->setEndValue(size);
    // Stopped early by the next resize, it leaves the window to that one.
    connect(animation, &QPropertyAnimation::finished, target, [target, size] { target->setFixedSize(size); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
