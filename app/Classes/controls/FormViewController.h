#pragma once

#include "Vellum/FormContainerViewController.h"

class DataModel;

// The form container of the main application: in a screen's side pane, in popovers and in
// detached windows. A form that closes with a stored object as its data only changes the
// object; the container tells the data model and schedules the save: 5 s after a category,
// project or task, 1 s after a record or a list of records.
class FormViewController : public FormContainerViewController {
public:
    FormViewController(std::shared_ptr<Form> form, DataModel& model);

    // `data` is a ManagedObject*, or a QList<ManagedObject*> of records.
    void didCloseForm(FormRenderViewController& sender, const QVariant& data) override;

protected:
    // The store coordinator's debounced save.
    virtual void saveAfter(double seconds);

private:
    DataModel& m_model;
};
