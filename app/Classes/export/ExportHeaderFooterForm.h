#pragma once

#include "Vellum/Form.h"

class FormElementMultilineTextInput;
class LocalPreferences;

// The header and footer texts of every PDF page; each edit is stored at once, so closing
// the form keeps what was typed.
class ExportHeaderFooterForm : public Form {
public:
    ExportHeaderFooterForm(LocalPreferences& preferences,
                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);

    Layout layout() const override { return Layout::topHeaders; }
    FormElementMultilineTextInput& headerTextInput() const { return *m_headerTextInput; }
    FormElementMultilineTextInput& footerTextInput() const { return *m_footerTextInput; }

private:
    void buildElements();
    void storeTexts();

    LocalPreferences& m_preferences;
    std::shared_ptr<FormElementMultilineTextInput> m_headerTextInput;
    std::shared_ptr<FormElementMultilineTextInput> m_footerTextInput;
};
