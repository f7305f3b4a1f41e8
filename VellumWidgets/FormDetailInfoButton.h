#pragma once

#include "Vellum/FormDetailInfoButtonCore.h"
#include "VellumWidgets/FormElementViews.h"

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>

// A question-mark button; a click opens a small panel left of it with the Markdown info text,
// which closes at the next click anywhere in the application.
class FormDetailInfoButton : public FormDetailInfoButtonCore, public FormDetailElementViews {
public:
    FormDetailInfoButton();
    ~FormDetailInfoButton() override;

    QWidget* view() const override;
    QToolButton* infoButton() const { return m_infoButton; }
    // The panel while it is open.
    QWidget* infoView() const { return m_infoView; }

    void showInfo();

private:
    QPointer<QToolButton> m_infoButton;
    QPointer<QWidget> m_infoView;
};
