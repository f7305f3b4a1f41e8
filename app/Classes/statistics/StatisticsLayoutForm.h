#pragma once

#include "Vellum/Form.h"

class DataModel;
class FormElementCheckBox;
class FormElementDropDown;

// How the statistics group records and which charts they show. Every change is stored at
// once in this device's settings and announced as a settings change; the form has no Done
// button.
class StatisticsLayoutForm : public Form {
public:
    StatisticsLayoutForm(DataModel& model, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~StatisticsLayoutForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementDropDown& recordGroupingElement() const;
    // The chart boxes in the form's order: worked hours, workload, overtime, legend, pie,
    // breaks, working times, team workload.
    QList<FormElementCheckBox*> chartElements() const;

private:
    struct Private;
    void saveChartChoice();
    void saveRecordGrouping();

    std::unique_ptr<Private> d;
};
