#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementHintText.h"

// A text in a form, Markdown with clickable links when asked.
class FormHintTextCore : public FormBase, public FormElementHintText {
public:
    bool isBig() const override { return m_isBig; }
    void setBig(bool big) override { m_isBig = big; }
    Qt::Alignment alignment() const override { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) override { m_alignment = alignment; }
    bool parseMarkdown() const override { return m_parseMarkdown; }
    void setParseMarkdown(bool parseMarkdown) override { m_parseMarkdown = parseMarkdown; }
    RGBColor textColor() const override { return m_textColor; }
    void setTextColor(const RGBColor& color) override { m_textColor = color; }
    QString value() const override { return m_value; }
    void setValue(const QString& value) override { m_value = value; }
    LinkClicked linkClicked() const override { return m_linkClicked; }
    void setLinkClicked(LinkClicked handler) override { m_linkClicked = std::move(handler); }

    // The user clicked a link in the text.
    void clickLink(const QUrl& url);

private:
    bool m_isBig = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_parseMarkdown = false;
    RGBColor m_textColor;
    QString m_value;
    LinkClicked m_linkClicked;
};
