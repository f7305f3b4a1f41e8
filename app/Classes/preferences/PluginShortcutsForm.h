#pragma once

#include "Vellum/Form.h"

#include <QtCore/QList>

class DataModel;
class FormElementDropDown;
class FormElementHintText;
class ShortcutsController;
struct Shortcut;

// The shortcuts pane of the preferences: for each program event the user's action to run on
// this computer, picked from the actions folder's listing, grouped by sub-folder. A choice is
// stored at once and the controller follows it at once. The listing is read the first time
// the pane appears; while the actions folder is missing only a hint that opens it shows.
class PluginShortcutsForm : public Form {
public:
    PluginShortcutsForm(ShortcutsController& shortcutsController, DataModel& model,
                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PluginShortcutsForm() override;

    void viewWillAppear() override;

    bool shortcutsLoaded() const;
    FormElementHintText& hintElement() const;
    FormElementDropDown& startTimerElement() const;
    FormElementDropDown& stopTimerElement() const;
    FormElementDropDown& dailyWorkingHoursElement() const;
    FormElementDropDown& projectArchivedElement() const;
    FormElementDropDown& taskCompletedElement() const;

private:
    struct Private;
    struct Event;
    void buildForm();
    void bindElements();
    void shortcutsDidLoad(const QList<Shortcut>& shortcuts);
    void fill(const Event& event, const QList<Shortcut>& shortcuts);
    void storeChoice(const Event& event);

    std::unique_ptr<Private> d;
};
