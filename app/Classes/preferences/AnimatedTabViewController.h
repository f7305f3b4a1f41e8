#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <memory>

class QActionGroup;
class QPropertyAnimation;
class QStackedWidget;
class QToolBar;
class ViewController;

// A window of panes chosen by labelled icons in its toolbar. The window follows the size of
// the selected pane: a switch resizes it with animation, a pane that grows or shrinks while
// shown resizes it at once; the top-left corner stays where it is.
class AnimatedTabViewController : public QWidget {
public:
    explicit AnimatedTabViewController(QWidget* parent = nullptr);
    ~AnimatedTabViewController() override;

    int numberOfTabs() const;
    int selectedTab() const;
    // Selects like a click on the tab's icon; a position out of range does nothing.
    void selectTab(int position);
    QString tabLabel(int position) const;
    const std::shared_ptr<ViewController>& tabController(int position) const;
    // The content size each tab asked for when it was last selected or resized.
    const QHash<int, QSize>& tabViewSizes() const { return m_tabViewSizes; }

    // Measures the selected pane again and resizes the window when its size changed.
    void updateWindowSizeForSelectedTab();

protected:
    void addTab(const QString& label, const QIcon& icon, std::shared_ptr<ViewController> controller);
    void showEvent(QShowEvent* event) override;

private:
    struct Tab {
        std::shared_ptr<ViewController> controller;
        QWidget* view = nullptr;
    };

    QSize measuredSize(int position) const;
    void resizeWindowToContent(QSize contentSize, bool animated);

    QToolBar* m_toolBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    QActionGroup* m_actions = nullptr;
    QList<Tab> m_tabs;
    QList<QString> m_labels;
    QHash<int, QSize> m_tabViewSizes;
    int m_selected = -1;
    QPointer<QPropertyAnimation> m_animation;
};
