#pragma once

#include "Vellum/FormDropDownCore.h"
#include "VellumWidgets/DropdownView.h"
#include "VellumWidgets/FormElementViews.h"

#include <QtCore/QPointer>

class QComboBox;
class QPushButton;

// A drop-down: a pop-up button that only shows the chosen entry's name, cut to its width,
// under a transparent button that takes every click and the focus and opens the list.
class FormDropDown : public FormWidgetElement<FormDropDownCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    // Tab stops at the button, but it takes no typing, so a form never starts there.
    QList<QWidget*> keyViews() const override;
    void setEnabled(bool enabled) override;

    QComboBox* popupButton() const { return m_popupButton; }
    QPushButton* overlayButton() const { return m_overlayButton; }
    // The list while it is open.
    DropdownView* openList() const { return m_list; }
    // Opens the list over the control, as a click does.
    void openDropdown();

protected:
    void refreshTitle() override;

private:
    QWidget* m_container = nullptr;
    QComboBox* m_popupButton = nullptr;
    QPushButton* m_overlayButton = nullptr;
    QPointer<DropdownView> m_list;
};
