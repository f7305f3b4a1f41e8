#pragma once

#include "PlinthWidgets/PlatformToolTip.h"
#include "Vellum/FormDetailActionButtonCore.h"
#include "VellumWidgets/FormElementViews.h"

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>

// An on/off image button beside an element; after a click a bubble above it says what the
// new state means, and fades away.
class FormDetailActionButton : public FormDetailActionButtonCore, public FormDetailElementViews {
public:
    FormDetailActionButton();
    ~FormDetailActionButton() override;

    QWidget* view() const override;
    void setEnabled(bool enabled) override;

    QToolButton* button() const { return m_button; }
    // The bubble while it shows.
    PlatformToolTip* bubble() const;

protected:
    void updateButton() override;

private:
    void clicked();

    QPointer<QToolButton> m_button;
    QPointer<PlatformToolTip> m_platformToolTip;
};
