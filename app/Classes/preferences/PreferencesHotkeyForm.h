#pragma once

#include "Vellum/Form.h"

class DataModel;
class FormHotKeyInputCore;
class FormElementHintText;

// The hot-key pane: one system-wide shortcut for each of five actions, recorded or cleared
// in place and stored at once per device. The detached-dialog manager registers them again
// on the announced change. Where the session cannot grab keys (Wayland) the pane says so.
class PreferencesHotkeyForm : public Form {
public:
    // In the order of the pane; the number is the stored key.
    enum class Action { show = 0, toggleMenubar, startStop, notes, addTimeEntry };
    static constexpr int numberOfActions = 5;

    PreferencesHotkeyForm(DataModel& model, bool hotKeysAvailable,
                          std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesHotkeyForm() override;

    FormHotKeyInputCore& element(Action action) const;
    // Shown only where hot keys are unavailable.
    FormElementHintText& unavailableHint() const;

private:
    struct Private;
    void buildElements(bool hotKeysAvailable);
    void installHandlers();
    void hotkeyChanged(Action action);

    std::unique_ptr<Private> d;
};
