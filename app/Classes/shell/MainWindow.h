#pragma once

#include <QtWidgets/QMainWindow>

#include <memory>

class OptionsBar;
class QStackedWidget;
class QToolBar;
class ViewController;

// Told what happens to the main window.
class MainWindowDelegate {
public:
    virtual ~MainWindowDelegate() = default;
    virtual void windowDidBecomeMain() {}
    virtual void windowDidResignMain() {}
    // The user asked to close the window: it stays open, the delegate decides what follows.
    virtual void windowShouldClose() {}
};

// The program's one main window: the navigation toolbar, the options bar under it, and the
// view of its content controller, which it holds. Its title is the shown screen's name,
// followed by the screen's subtitle when there is one.
class MainWindow : public QMainWindow {
public:
    MainWindow();
    ~MainWindow() override;

    void setDelegate(MainWindowDelegate* delegate) { m_delegate = delegate; }
    QToolBar* toolbar() const { return m_toolbar; }
    OptionsBar* optionsBar() const { return m_optionsBar; }

    const std::shared_ptr<ViewController>& contentViewController() const { return m_contentViewController; }
    // Shows the controller's view in place of the last one.
    void setContentViewController(std::shared_ptr<ViewController> controller);
    // The view shown; null before the first controller.
    QWidget* contentView() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);

    // Tab reads the window as it is laid out: the toolbar, the options bar, then the screen.
    // The bar's controls join the window after the screen they belong to: this puts them
    // back, once the bar holds them.
    void orderFocusChain();

    // Shows the window in front of the others and gives it the keyboard.
    void makeKeyAndOrderFront();
    // Closes the window without asking the delegate: the program is ending.
    void closeForGood();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateWindowTitle();

    MainWindowDelegate* m_delegate = nullptr;
    QToolBar* m_toolbar;
    OptionsBar* m_optionsBar;
    QStackedWidget* m_content;
    std::shared_ptr<ViewController> m_contentViewController;
    QString m_title;
    QString m_subtitle;
    bool m_closingForGood = false;
};
