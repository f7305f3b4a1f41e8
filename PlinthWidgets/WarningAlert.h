#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QMessageBox;

struct WarningAlertOptions {
    std::optional<QString> cancelButtonTitle;
    QStringList otherButtonTitles;
    // An extra button with an action runs it and leaves the alert open; one without
    // ends the alert with its tag.
    QList<std::function<void()>> otherButtonActions;
    // Shown between the texts and the buttons; it stays its giver's.
    QWidget* accessoryView = nullptr;
    // True: modal for the whole application, show() returns after the answer.
    // False: modal for its window only.
    bool runModal = false;
    // The window it belongs to; by default the active window, else the first visible
    // one, else none: the alert then stands on its own rather than being dropped.
    QWidget* window = nullptr;
};

// The configurable warning alert. Buttons carry fixed tags, which are the responses: the
// default button 0, the extra buttons 1 to n in order, the cancel button 9999. The
// completion gets (response == 0, response) on the main thread 0.3 s after the alert
// ended, never inside show(), and not once the WarningAlert object is gone.
class WarningAlert : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(bool confirmed, int response)>;
    static constexpr int defaultButtonTag = 0;
    static constexpr int cancelButtonTag = 9999;

    using Options = WarningAlertOptions;

    explicit WarningAlert(QObject* parent = nullptr);
    ~WarningAlert() override;

    // Main thread. A second show() while one is up keeps the first alert and its completion.
    void show(const QString& title, const QString& iconName, const QString& message,
              const QString& defaultButtonTitle, const Options& options = {}, Completion completion = {});
    // Takes down the current alert without an answer: its completion does not run.
    void close();

    QMessageBox* alert() const;

    // For tests of flows that ask: the next show() presents nothing and ends as if the
    // button with `response` had been pressed.
    static void answerNextWith(int response);

protected:
    QWidget* accessoryView() const { return m_accessoryView; }
    // Puts the accessory view back in the alert's layout if a text change rebuilt it.
    void placeAccessoryView();

private:
    void finish(QMessageBox* box, const std::shared_ptr<Completion>& completion);
    void releaseAccessoryView();

    QPointer<QWidget> m_alert;
    QPointer<QWidget> m_accessoryView;
};
