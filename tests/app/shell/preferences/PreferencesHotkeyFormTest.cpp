#include "PreferencesFixture.h"

#include "app/Classes/preferences/PreferencesHotkeyForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormHotKeyInputCore.h"

class PreferencesHotkeyFormTest : public PreferencesFixture {
protected:
    std::unique_ptr<PreferencesHotkeyForm> makeForm(bool available = true) {
        return std::make_unique<PreferencesHotkeyForm>(model(), available, factory());
    }
    // The user records key `key` with the modifiers held.
    static void record(FormHotKeyInputCore& element, int key, int modifiers) {
        ASSERT_TRUE(element.beginRecording());
        element.handleKeyEvent({FormHotKeyInputCore::KeyEvent::Type::keyDown, key, modifiers});
    }
    using Action = PreferencesHotkeyForm::Action;
};

TEST_F(PreferencesHotkeyFormTest, anEmptyTableShowsFivePlaceholdersAndAStoredValueShowsItsParts) {
    local().setHotkeys({{QStringLiteral("3"), qint64(17) * 10'000'000 + 4352}});
    const auto form = makeForm();
    const QStringList labels{"PreferencesHotkeyOpenVelt", "PreferencesHotkeyToggleMenu",
                             "PreferencesHotkeyStartStop", "PreferencesHotkeyEditNotes",
                             "PreferencesHotkeyAddTimeEntry"};
    for (int action = 0; action < PreferencesHotkeyForm::numberOfActions; ++action) {
        const FormHotKeyInputCore& element = form->element(Action(action));
        EXPECT_EQ(element.label(), localized(labels.at(action)));
        EXPECT_EQ(element.placeholderString(), localized(QStringLiteral("PreferencesRecordHotkey")));
        if (action == 3) {
            EXPECT_EQ(element.keyCode(), 17) << "control and command";
            EXPECT_EQ(element.modifier(), 4352);
        } else {
            EXPECT_FALSE(element.hasHotkey()) << action;
        }
    }
    EXPECT_TRUE(form->unavailableHint().isHidden());
    EXPECT_FALSE(makeForm(false)->unavailableHint().isHidden()) << "without key grabs the pane says so";
}

TEST_F(PreferencesHotkeyFormTest, aRecordedHotKeyIsPackedUnderItsActionAndAClearedOneIsKeptAsCleared) {
    const auto form = makeForm();
    record(form->element(Action::startStop), 17, 256 + 512);
    EXPECT_EQ(local().hotkeys(), (QVariantMap{{QStringLiteral("2"), qint64(170'000'768)}}))
        << "only the entry of action 2";
    EXPECT_EQ(preferencesChanges, 1);

    form->element(Action::startStop).deleteHotkey();
    EXPECT_EQ(local().hotkeys().value(QStringLiteral("2")).toLongLong(), -10'000'001);
    EXPECT_EQ(local().hotkey(2), std::pair(qint64(-1), qint64(-1)));
    EXPECT_EQ(preferencesChanges, 2);
    EXPECT_EQ(world->detachedDialogManager().globalHotKeyManager().registeredHotkeyCount(), 0);
}
