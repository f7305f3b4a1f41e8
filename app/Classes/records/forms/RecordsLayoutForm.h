#pragma once

#include "Vellum/Form.h"

class DataModel;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementHintText;

// The display options of the records list on this device: grouping, time order, gap rows and
// gap bars (only when grouped by day) and the columns. Every change is stored at once and
// announced as a change of the preferences; the form has no Done button.
class RecordsLayoutForm : public Form {
public:
    // Bits of the stored column set; each is also the column's tag in a record row.
    enum Column : qint64 {
        first = 1,
        teamMember = 2,
        notes = 4,
        billing = 8,
        time = 16,
        duration = 32,
        revenue = 64,
    };

    RecordsLayoutForm(DataModel& model, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~RecordsLayoutForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementDropDown& groupingElement() const;
    FormElementDropDown& timeSortingElement() const;
    FormElementCheckBox& showGapsElement() const;
    FormElementCheckBox& showGapChartsElement() const;
    FormElementHintText& showGapsHint() const;
    FormElementCheckBox& columnElement(Column column) const;

private:
    struct Private;
    void buildElements();
    void installChangeHandlers();
    void updateElementStates();
    void saveLayout();

    std::unique_ptr<Private> d;
};
