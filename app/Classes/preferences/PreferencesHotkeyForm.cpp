#include "app/Classes/preferences/PreferencesHotkeyForm.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormHotKeyInputCore.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <array>

namespace {

constexpr std::array<const char*, PreferencesHotkeyForm::numberOfActions> kLabelKeys{
    "PreferencesHotkeyOpenVelt", "PreferencesHotkeyToggleMenu", "PreferencesHotkeyStartStop",
    "PreferencesHotkeyEditNotes", "PreferencesHotkeyAddTimeEntry"};

} // namespace

struct PreferencesHotkeyForm::Private {
    DataModel& model;
    std::shared_ptr<FormElementHintText> unavailableHint;
    std::array<std::shared_ptr<FormHotKeyInputCore>, numberOfActions> elements;
};

PreferencesHotkeyForm::PreferencesHotkeyForm(DataModel& model, bool hotKeysAvailable,
                                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.5), d(new Private{model, viewFactory->hintText(), {}}) {
    for (auto& element : d->elements)
        element = viewFactory->hotKeyInput();
    buildElements(hotKeysAvailable);
    installHandlers();
}

PreferencesHotkeyForm::~PreferencesHotkeyForm() = default;

FormHotKeyInputCore& PreferencesHotkeyForm::element(Action action) const {
    return *d->elements.at(size_t(action));
}

FormElementHintText& PreferencesHotkeyForm::unavailableHint() const {
    return *d->unavailableHint;
}

void PreferencesHotkeyForm::buildElements(bool hotKeysAvailable) {
    d->unavailableHint->setValue(localized(QStringLiteral("PreferencesHotkeysUnavailable")));
    d->unavailableHint->setHidden(hotKeysAvailable);
    add(d->unavailableHint);
    const LocalPreferences& preferences = d->model.localPreferences();
    for (int action = 0; action < numberOfActions; ++action) {
        FormHotKeyInputCore& element = *d->elements.at(size_t(action));
        const auto [keyCode, modifiers] = preferences.hotkey(action).value_or(std::pair(-1, -1));
        element.setLabel(localized(QLatin1String(kLabelKeys.at(size_t(action)))));
        element.setPlaceholderString(localized(QStringLiteral("PreferencesRecordHotkey")));
        element.setKeyCode(int(keyCode));
        element.setModifier(int(modifiers));
        add(d->elements.at(size_t(action)));
    }
}

void PreferencesHotkeyForm::installHandlers() {
    QPointer<PreferencesHotkeyForm> self(this);
    for (int action = 0; action < numberOfActions; ++action) {
        d->elements.at(size_t(action))->setValueChanged([self, action](FormElement&) {
            if (self)
                self->hotkeyChanged(Action(action));
        });
    }
}

void PreferencesHotkeyForm::hotkeyChanged(Action action) {
    const FormHotKeyInputCore& element = *d->elements.at(size_t(action));
    d->model.localPreferences().setHotkey(int(action), element.keyCode(), element.modifier());
    d->model.performAction(DataModel::Event::preferencesChanged);
}
