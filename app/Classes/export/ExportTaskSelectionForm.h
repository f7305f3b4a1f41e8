#pragma once

#include "app/Classes/export/ExportFormServices.h"

#include "Vellum/Form.h"

class FormTaskSelection;

// Chooses the categories, projects and tasks an export covers. The choice lives in the
// shared records filter, so the records and statistics screens follow it and a choice made
// there applies here.
class ExportTaskSelectionForm : public Form {
public:
    explicit ExportTaskSelectionForm(const ExportFormServices& services);

    Layout layout() const override { return Layout::topHeaders; }
    FormTaskSelection& taskSelectionElement() const { return *m_taskSelectionElement; }

private:
    void buildElements();
    void selectionChanged();

    RecordsFilterModel& m_recordsFilterModel;
    std::shared_ptr<FormTaskSelection> m_taskSelectionElement;
};
