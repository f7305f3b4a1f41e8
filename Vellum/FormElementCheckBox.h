#pragma once

#include "Vellum/FormElement.h"

#include <QtCore/QUrl>

// A check box with a Markdown title; while checked it shows `alternateTitle` when one is set.
class FormElementCheckBox : public virtual FormElement {
public:
    using LinkClicked = std::function<void(const QUrl& url)>;

    virtual QString title() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual QString alternateTitle() const = 0;
    virtual void setAlternateTitle(const QString& title) = 0;
    virtual bool value() const = 0;
    virtual void setValue(bool checked) = 0;
    virtual LinkClicked linkClicked() const = 0;
    virtual void setLinkClicked(LinkClicked handler) = 0;
};
