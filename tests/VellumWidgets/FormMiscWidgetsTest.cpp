#include "WidgetInput.h"

#include "Vellum/HotkeyFormatter.h"
#include "VellumWidgets/ElidedLabel.h"
#include "VellumWidgets/FormColorPicker.h"
#include "VellumWidgets/FormDualInput.h"
#include "VellumWidgets/FormHotKeyInput.h"
#include "VellumWidgets/FormMultilineTextInput.h"
#include "VellumWidgets/FormTextInput.h"

#include <gtest/gtest.h>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

TEST(FormMultilineTextInput, typedLinesReachTheValueAndCtrlReturnFinishesWithoutANewLine) {
    const auto input = FormBase::make<FormMultilineTextInput>();
    const auto window = WidgetInput::windowWith(input->view(), QSize(420, 300));
    EXPECT_GE(input->view()->minimumHeight(), 200);
    EXPECT_FALSE(input->hintTextField()->isHidden());
    int reports = 0;
    int dismissals = 0;
    input->setValueChanged([&](FormElement&) { ++reports; });
    input->setDismissHandler([&](FormElementMultilineTextInput&) { ++dismissals; });
    input->textView()->setFocus();
    WidgetInput::type(input->textView(), QStringLiteral("ab"));
    WidgetInput::key(input->textView(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    WidgetInput::type(input->textView(), QStringLiteral("c"));
    WidgetInput::key(input->textView(), Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    EXPECT_EQ(input->value(), "ab\nc");
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(input->hasChanges());

    input->setHintText(QString());
    EXPECT_TRUE(input->hintTextField()->isHidden());
    input->setEnabled(false);
    EXPECT_TRUE(input->textView()->isReadOnly());
}

TEST(FormMultilineTextInput, releasingOneInputLeavesTheUndoStepsOfTheOthers) {
    const auto kept = FormBase::make<FormMultilineTextInput>();
    auto released = FormBase::make<FormMultilineTextInput>();
    QWidget window;
    kept->view()->setParent(&window);
    released->view()->setParent(&window);
    WidgetInput::type(kept->textView(), QStringLiteral("kept"));
    WidgetInput::type(released->textView(), QStringLiteral("gone"));
    released.reset();
    EXPECT_TRUE(kept->textView()->document()->isUndoAvailable());
    kept->textView()->undo();
    EXPECT_EQ(kept->textView()->toPlainText(), "");
}

TEST(FormColorPicker, aClickOnASwatchTakesItsColourAndRingsIt) {
    const auto picker = FormBase::make<FormColorPicker>();
    const auto window = WidgetInput::windowWith(picker->view());
    ASSERT_EQ(picker->presetButtons().size(), 8);
    EXPECT_EQ(picker->presetButtons()[0]->sizeHint(), QSize(22, 22));
    int reports = 0;
    picker->setValueChanged([&](FormElement&) { ++reports; });
    picker->presetButtons()[3]->click();
    EXPECT_EQ(picker->value().hexColor(), 0x00CA8Fu);
    EXPECT_TRUE(picker->presetButtons()[3]->isChecked());
    EXPECT_FALSE(picker->presetButtons()[0]->isChecked());
    EXPECT_FALSE(picker->customColorButton()->isChecked());
    picker->presetButtons()[3]->click();
    EXPECT_TRUE(picker->presetButtons()[3]->isChecked()) << "a second click keeps the ring";
    EXPECT_EQ(reports, 2);

    picker->setValue(RGBColor::fromHex(0x123456));
    EXPECT_TRUE(picker->customColorButton()->isChecked());
    picker->setColorModel({0x111111, 0x222222, 0x333333});
    EXPECT_EQ(picker->presetButtons().size(), 3);
    EXPECT_TRUE(picker->presetButtons()[0]->isChecked());
    picker->setEnabled(false);
    EXPECT_FALSE(picker->customColorButton()->isEnabled());
    EXPECT_EQ(reports, 2);
}

TEST(FormHotKeyInput, aClickStartsRecordingAndAKeyWithModifiersIsTakenUntilDeleted) {
    const auto input = FormBase::make<FormHotKeyInput>();
    input->setPlaceholderString(QStringLiteral("Click to record"));
    const auto window = WidgetInput::windowWith(input->view());
    int reports = 0;
    input->setValueChanged([&](FormElement&) { ++reports; });
    EXPECT_FALSE(input->deleteHotKeyButton()->isVisible());
    EXPECT_TRUE(input->responderViews().isEmpty()) << "it never takes the focus when the form appears";

    WidgetInput::clickThroughWindow(input->textInput());
    ASSERT_TRUE(input->isRecording());
    WidgetInput::key(input->textInput(), Qt::Key_Shift, Qt::ShiftModifier);
    WidgetInput::key(input->textInput(), Qt::Key_K, Qt::ShiftModifier | Qt::MetaModifier,
                     QStringLiteral("K"));
    EXPECT_EQ(input->keyCode(), Qt::Key_K);
    EXPECT_EQ(input->modifier(), HotkeyFormatter::shiftKey | HotkeyFormatter::commandKey);
    EXPECT_EQ(input->textInput()->text(), "⇧⌘k");
    EXPECT_TRUE(input->textInput()->isReadOnly());
    EXPECT_FALSE(input->isRecording());
    EXPECT_TRUE(input->textInput()->hasFocus()) << "the focus stays, for Tab to go on from there";
    EXPECT_TRUE(input->deleteHotKeyButton()->isVisible());
    EXPECT_EQ(reports, 1);

    WidgetInput::clickThroughWindow(input->textInput());
    EXPECT_FALSE(input->isRecording()) << "a field holding a shortcut records nothing";
    input->deleteHotKeyButton()->click();
    EXPECT_EQ(input->textInput()->text(), "");
    EXPECT_FALSE(input->textInput()->isReadOnly());
    EXPECT_EQ(reports, 2);
}

TEST(FormHotKeyInput, tabReachesTheFieldWithoutRecordingThenSpaceRecordsAndBackspaceDeletes) {
    const auto input = FormBase::make<FormHotKeyInput>();
    const auto window = WidgetInput::windowWith(input->view());
    QLineEdit* field = input->textInput();
    int reports = 0;
    input->setValueChanged([&](FormElement&) { ++reports; });
    EXPECT_EQ(input->keyViews(), QList<QWidget*>{field});
    EXPECT_TRUE(field->focusPolicy() & Qt::TabFocus);

    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_FALSE(input->isRecording()) << "Tab passes through without recording";
    WidgetInput::type(field, QStringLiteral("a"));
    EXPECT_EQ(field->text(), "") << "nothing is typed into the field";

    WidgetInput::key(field, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    WidgetInput::key(field, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), QEvent::KeyRelease);
    ASSERT_TRUE(input->isRecording()) << "Space starts a recording, as a click does";
    WidgetInput::key(field, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
    EXPECT_EQ(input->keyCode(), Qt::Key_K);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(field->hasFocus());

    WidgetInput::key(field, Qt::Key_Backspace);
    EXPECT_FALSE(input->hasHotkey());
    EXPECT_EQ(reports, 2);
}

TEST(FormDualInput, showsTwoElementsInOneRowAndCountsAnEditInEither) {
    const auto left = FormBase::make<FormTextInput>();
    const auto right = FormBase::make<FormTextInput>();
    const auto dual = FormBase::make<FormDualInput>(left, right);
    const auto window = WidgetInput::windowWith(dual->view());
    EXPECT_EQ(left->view()->parentWidget(), dual->view());
    EXPECT_EQ(dual->responderViews(), (QList<QWidget*>{left->view(), right->view()}));
    WidgetInput::type(right->view(), QStringLiteral("x"));
    EXPECT_TRUE(dual->hasChanges());
    dual->setHidden(true);
    EXPECT_TRUE(left->view()->isHidden());
}

// A form's label cut short in its column, as "Project of the gro…", still tells its whole text
// on hover and to a screen reader.
TEST(ElidedLabel, aLabelCutShortShowsItsWholeTextAsItsToolTip) {
    ElidedLabel label;
    label.setText(QStringLiteral("Project of the group"));
    label.resize(label.sizeHint());
    label.show();
    EXPECT_TRUE(label.toolTip().isEmpty()) << "the whole text shows";
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Project of the group"));

    label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
    EXPECT_EQ(label.toolTip(), QStringLiteral("Project of the group"));

    label.setText(QStringLiteral("Group"));
    EXPECT_TRUE(label.toolTip().isEmpty()) << "a shorter text fits again";
    QFont larger = label.font();
    larger.setPointSizeF(larger.pointSizeF() * 3);
    label.setFont(larger);
    EXPECT_EQ(label.toolTip(), QStringLiteral("Group")) << "and no longer in a larger font";
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Group"));
}
