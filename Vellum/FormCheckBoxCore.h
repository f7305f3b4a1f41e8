#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementCheckBox.h"

// A check box. The user toggles it on the box, or on its text while the text holds no link.
class FormCheckBoxCore : public FormBase, public FormElementCheckBox {
public:
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override;
    QString alternateTitle() const override { return m_alternateTitle; }
    void setAlternateTitle(const QString& title) override;
    bool value() const override { return m_value; }
    void setValue(bool checked) override;
    LinkClicked linkClicked() const override { return m_linkClicked; }
    void setLinkClicked(LinkClicked handler) override { m_linkClicked = std::move(handler); }
    FormLayoutKind layoutKind() const override { return FormLayoutKind::checkBox; }

    // The title shown now: the alternate one while checked, when it is not empty.
    QString shownTitle() const;

    // The user toggled the box (a click on the box, or on its text).
    void toggle();
    // The user clicked a link in the title.
    void clickLink(const QUrl& url);

protected:
    // The view shows `shownTitle()` again.
    virtual void updateTitle() {}

private:
    QString m_title;
    QString m_alternateTitle;
    bool m_value = false;
    LinkClicked m_linkClicked;
};
