#pragma once

#include "Vellum/FormButtonCore.h"
#include "VellumWidgets/FormElementViews.h"
#include "VellumWidgets/LargerButton.h"

#include <QtCore/QPointer>

// A push button element. The sticky header of a form takes the inner button out of its
// container to show it beside the title.
class FormButton : public FormWidgetElement<FormButtonCore> {
public:
    ~FormButton() override;

    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> keyViews() const override { return {m_button.data()}; }
    void setHidden(bool hidden) override;
    void setEnabled(bool enabled) override;
    void setAlignment(Qt::Alignment alignment) override;
    void setTitle(const QString& title) override;
    void setParseMarkdown(bool parseMarkdown) override;
    void setStyle(FormButtonStyle style) override;
    void setShowProgress(bool showProgress) override;
    void setHasDestructiveAction(bool destructive) override;
    void setHeldBack(bool heldBack) override;

    LargerButton* button() const { return m_button.data(); }
    QWidget* container() const { return m_container; }
    // Puts the inner button back into its container after the header had it.
    void restoreButton();

private:
    void updateTitle();
    void placeButton();
    // The push button is enabled while the element is and the form does not hold it back.
    void applyEnabled();

    QWidget* m_container = nullptr;
    // Checked when the element goes: a window may have deleted the button with itself.
    QPointer<LargerButton> m_button;
};
