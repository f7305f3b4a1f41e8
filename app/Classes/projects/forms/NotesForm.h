#pragma once

#include "Vellum/Form.h"

class AData;
class FormElementButton;
class FormElementMultilineTextInput;

// Edits the note of a project or task. Done, or ending the edit in the text, writes the note
// and closes with the object; without edit rights it closes without writing.
class NotesForm : public Form {
public:
    NotesForm(std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, AData* data);
    ~NotesForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementMultilineTextInput& notesElement() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void done();

    std::unique_ptr<Private> d;
};
