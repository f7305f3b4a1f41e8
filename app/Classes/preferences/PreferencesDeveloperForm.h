#pragma once

#include "app/Classes/preferences/PreferencesEnvironment.h"

#include "Vellum/Form.h"

class FormElementButton;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementHintText;

// The developer pane, pushed from the support pane: the debug log with its files, the device
// identifier, maintenance of the syncs and caches, and in beta builds the actions that wipe
// data. Every action that destroys data asks first. Its texts are fixed English ones.
class PreferencesDeveloperForm : public Form {
public:
    PreferencesDeveloperForm(PreferencesEnvironment environment, bool betaBuild,
                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesDeveloperForm() override;

    FormElementCheckBox& debugLogItem() const;
    FormElementDropDown& debugLogFilesSelect() const;
    FormElementHintText& deviceIDLabel() const;
    FormElementButton& deviceIDButton() const;
    FormElementButton& resetAllLocalData() const;

    void reloadLogFiles();
    // Logs out and resets every local setting and the store, sending no deletion anywhere.
    void resetLocalData();

private:
    struct Private;
    void buildElements(bool betaBuild);
    void installHandlers();

    std::unique_ptr<Private> d;
};
