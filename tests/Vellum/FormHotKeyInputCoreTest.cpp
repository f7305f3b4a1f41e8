#include "FormTestSupport.h"

#include "Vellum/FormHotKeyInputCore.h"
#include "Vellum/HotkeyFormatter.h"

#include <gtest/gtest.h>

using namespace FormTesting;
using Key = FormHotKeyInputCore::KeyEvent;
using Type = Key::Type;

namespace {
constexpr int ctrl = HotkeyFormatter::controlKey;
constexpr int alt = HotkeyFormatter::optionKey;
constexpr int shift = HotkeyFormatter::shiftKey;
constexpr int super = HotkeyFormatter::commandKey;
} // namespace

TEST(HotkeyFormatter, showsCtrlAltShiftSuperInThatOrderThenTheKey) {
    const struct {
        int key;
        int modifier;
        const char* text;
    } cases[] = {
        {Qt::Key_K, shift | super, "⇧⌘k"},
        {Qt::Key_A, ctrl | alt | shift | super, "⌃⌥⇧⌘a"},
        {Qt::Key_F5, 0, "F5"},
        {Qt::Key_F1, -1, "F1"},
        {-1, -1, ""},
        {-1, ctrl, "⌃"},
        {Qt::Key_1, ctrl, "⌃1"},
        {Qt::Key_Space, alt, "⌥⎵"},
        {Qt::Key_Left, 0, "←"},
        {Qt::Key_Return, super, "⌘↩"},
        {Qt::Key_Launch0, ctrl, "⌃???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyFormatter::string(c.key, c.modifier), QString::fromUtf8(c.text)) << c.text;
}

TEST(FormHotKeyInputCore, takesAKeyWithAModifierOrAFunctionKeyAndThenHoldsIt) {
    const struct {
        const char* sentence;
        QList<Key> events;
        int keyCode;
        int modifier;
        const char* text;
    } cases[] = {
        {"Super, Shift and K",
         {{Type::keyDown, Qt::Key_Meta, super},
          {Type::keyDown, Qt::Key_Shift, super | shift},
          {Type::keyDown, Qt::Key_K, super | shift}},
         Qt::Key_K,
         768,
         "⇧⌘k"},
        {"Ctrl and Alt and T", {{Type::keyDown, Qt::Key_T, ctrl | alt}}, Qt::Key_T, ctrl | alt, "⌃⌥t"},
        {"F5 alone", {{Type::keyDown, Qt::Key_F5, 0}}, Qt::Key_F5, 0, "F5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto input = FormBase::make<FormHotKeyInputCore>();
        ChangeWatch watch(*input, [&] { return input->keyCode(); });
        ASSERT_TRUE(input->beginRecording());
        for (const Key& event : c.events)
            EXPECT_TRUE(input->handleKeyEvent(event)) << "every key goes to the field while it records";
        EXPECT_EQ(input->keyCode(), c.keyCode);
        EXPECT_EQ(input->modifier(), c.modifier);
        EXPECT_EQ(input->displayText(), QString::fromUtf8(c.text));
        EXPECT_FALSE(input->isRecording());
        EXPECT_EQ(watch.count, 1);
        EXPECT_TRUE(watch.changedWhenNotified);
        EXPECT_EQ(watch.valueWhenNotified.toInt(), c.keyCode);
        EXPECT_FALSE(input->beginRecording()) << "a field that holds a shortcut records nothing";
    }
}

TEST(FormHotKeyInputCore, endsARecordingWithoutAShortcut) {
    const struct {
        const char* sentence;
        QList<Key> events;
    } cases[] = {
        {"a letter alone, then its release", {{Type::keyDown, Qt::Key_K, 0}, {Type::keyUp, Qt::Key_K, 0}}},
        {"Escape while modifiers are held",
         {{Type::keyDown, Qt::Key_Control, ctrl}, {Type::keyDown, Qt::Key_Escape, ctrl}}},
        {"Shift pressed and released",
         {{Type::keyDown, Qt::Key_Shift, shift}, {Type::keyUp, Qt::Key_Shift, shift}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto input = FormBase::make<FormHotKeyInputCore>();
        ChangeWatch watch(*input, [] { return QVariant(); });
        input->beginRecording();
        for (const Key& event : c.events)
            input->handleKeyEvent(event);
        EXPECT_FALSE(input->isRecording());
        EXPECT_FALSE(input->hasHotkey());
        EXPECT_EQ(input->displayText(), "");
        EXPECT_EQ(watch.count, 0);
    }
}

TEST(FormHotKeyInputCore, codeWritesShowWithoutNoticeAndTheDeleteButtonEmptiesWithOne) {
    const auto input = FormBase::make<FormHotKeyInputCore>();
    ChangeWatch watch(*input, [] { return QVariant(); });
    input->setKeyCode(Qt::Key_A);
    input->setModifier(ctrl | super);
    EXPECT_EQ(input->displayText(), "⌃⌘a");
    EXPECT_FALSE(input->handleKeyEvent({Type::keyDown, Qt::Key_B, ctrl}))
        << "not recording: the key is not taken";
    EXPECT_EQ(watch.count, 0);

    input->deleteHotkey();
    EXPECT_FALSE(input->hasHotkey());
    EXPECT_EQ(input->keyCode(), -1);
    EXPECT_EQ(input->modifier(), -1);
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(input->beginRecording());
    input->endRecording();
    EXPECT_FALSE(input->isRecording());
}
