#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class UserDefaults;
class ViewController;

// A window of its own for a form's container or another controller: the detached dialogs,
// the export window, the CSV import dialog. It follows the size of a form container, shows
// only its close button, and goes away when closed. It holds its content controller.
class DetachedWindow : public QWidget {
public:
    // `fullSize`: the content reaches under the title bar, which shows no title.
    // `visualEffect`: a translucent backdrop behind the content.
    // `resizable`: the user may resize it, down to the content's size at this moment.
    static DetachedWindow* make(std::shared_ptr<ViewController> contentViewController, const QString& title,
                                bool fullSize, bool visualEffect, bool resizable);
    ~DetachedWindow() override;

    const std::shared_ptr<ViewController>& contentViewController() const { return m_content; }
    // In front of the other programs' windows.
    void setFloating(bool floating);
    // In front and with the keyboard. With `restoreFrame` it stands where the last window of
    // its content's kind stood (kept in `frames`), or centred on the main window's screen the
    // first time; otherwise centred there. `offset` moves it from that place (a dialog
    // cascaded behind another). A window already on screen only tells its content that it
    // appeared.
    void show(bool restoreFrame, const UserDefaults& frames, QPoint offset = QPoint());
    void makeKeyAndOrderFront();
    // Closes it for good, without asking `closeButtonClicked`.
    void closeWindow();

    // The title bar's close button and the close-window keys; without a handler the window
    // closes.
    std::function<void()> closeButtonClicked;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DetachedWindow(std::shared_ptr<ViewController> content, bool resizable);
    void followContentSize();

    std::shared_ptr<ViewController> m_content;
    QWidget* m_contentView = nullptr;
    QWidget* m_backdrop = nullptr;
    bool m_resizable = false;
    bool m_closing = false;
    // Where the frame is remembered while the window restores it.
    std::unique_ptr<UserDefaults> m_frames;
    QString m_frameKey;
};
