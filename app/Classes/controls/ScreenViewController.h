#pragma once

#include "Vellum/FormPopoverViewController.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class DataModel;
class Form;
class QWidget;
class RoundedButton;
class SidebarViewController;

// Told when the screen's subtitle changes; the application shows it with the window's title.
class ScreenViewControllerSubtitleDelegate {
public:
    virtual ~ScreenViewControllerSubtitleDelegate() = default;
    virtual void subtitleChanged(const QString& subtitle) = 0;
};

// The base of the main window's screens: the controls a screen puts into the options bar
// under the toolbar, its subtitle, and the container that shows it. A screen can open its
// own form popovers.
class ScreenViewController : public FormPopoverViewController {
public:
    struct OptionsBarButton {
        QPointer<QWidget> view;
        // A thin separator follows the control.
        bool addSpacing = false;
    };

    ScreenViewController();
    // Leaves the theme's observers, which screens may join.
    ~ScreenViewController() override;

    SidebarViewController* sidebarViewController() const;
    void setSidebarViewController(SidebarViewController* container);

    // The screen owns the controls it lists.
    virtual QList<OptionsBarButton> optionsBarButtons() const { return m_optionsBarButtons; }
    void setOptionsBarButtons(const QList<OptionsBarButton>& buttons);
    // Held weakly: the delegate is a QObject.
    virtual ScreenViewControllerSubtitleDelegate* subtitleDelegate() const;
    virtual void setSubtitleDelegate(ScreenViewControllerSubtitleDelegate* delegate);
    QString subtitle() const { return m_subtitle; }
    // Tells the delegate on every assignment, also of the same text.
    void setSubtitle(const QString& subtitle);

    // The options-bar button that switches the figures of every screen between working
    // hours and revenue. A choice is stored per device and announced as the data model's
    // `preferencesChanged`, which every screen's button follows. The screen owns the button
    // once it lists it among its options-bar buttons.
    RoundedButton* makeTimeRevenueButton(DataModel& model);
    RoundedButton* timeRevenueButton() const;

    // Gives the keyboard to the first element of the form in the open popover, which opens
    // without taking it: the find command opens the filter to be typed in.
    void focusPopoverForm();

protected:
    ControllerView* makeView() override;
    // Shows `form` in a popover below `anchor` (an options-bar button, a row's view); the
    // form's changes are saved through `model` as every form's are.
    void showFormPopover(std::shared_ptr<Form> form, QWidget* anchor, DataModel& model);

private:
    QPointer<SidebarViewController> m_sidebarViewController;
    QList<OptionsBarButton> m_optionsBarButtons;
    QPointer<QObject> m_subtitleDelegateObject;
    ScreenViewControllerSubtitleDelegate* m_subtitleDelegate = nullptr;
    QString m_subtitle;
    QPointer<RoundedButton> m_timeRevenueButton;
};
