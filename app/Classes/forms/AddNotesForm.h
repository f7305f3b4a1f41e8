#pragma once

#include "Vellum/Form.h"

#include <memory>

class ATaskRecord;
class DataModel;
class FormElementButton;
class FormElementDropDown;
class FormElementMultilineTextInput;

// Sets the note of one record, typically of a timer just started, offering the notes the user
// wrote on the task's records of the last 90 days. Saving announces the record's change and
// closes; nothing else of the record changes.
class AddNotesForm : public Form {
public:
    AddNotesForm(DataModel& model, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                 ATaskRecord* record);
    ~AddNotesForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    // Distinct notes of the task's 10 newest records of the user in the last 90 days,
    // newest first.
    static QStringList recentNotes(DataModel& model, const ATaskRecord& record);

    // The elements exist only for a record with a task.
    FormElementDropDown& recentNotesElement() const;
    FormElementMultilineTextInput& noteElement() const;
    FormElementButton& doneElement() const;

private:
    struct Private;
    void buildElements();
    void setupHandlers();
    void applyRecentNote();
    void save();

    std::unique_ptr<Private> d;
};
