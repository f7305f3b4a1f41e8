#pragma once

#include "Plinth/RGBColor.h"
#include "Vellum/FormElement.h"

#include <QtCore/QUrl>

// A text shown in a form, optionally Markdown with links; notices are made of it.
class FormElementHintText : public virtual FormElement {
public:
    using LinkClicked = std::function<void(const QUrl& url)>;

    // The regular instead of the small font size.
    virtual bool isBig() const = 0;
    virtual void setBig(bool big) = 0;
    virtual Qt::Alignment alignment() const = 0;
    virtual void setAlignment(Qt::Alignment alignment) = 0;
    virtual bool parseMarkdown() const = 0;
    virtual void setParseMarkdown(bool parseMarkdown) = 0;
    virtual RGBColor textColor() const = 0;
    virtual void setTextColor(const RGBColor& color) = 0;
    virtual QString value() const = 0;
    virtual void setValue(const QString& value) = 0;
    virtual LinkClicked linkClicked() const = 0;
    virtual void setLinkClicked(LinkClicked handler) = 0;
};
