#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormTextInputCore.h"

#include <gtest/gtest.h>

using namespace FormTesting;
using TestSupport::spinFor;
using TestSupport::waitUntil;

TEST(FormTextInputCore, typingMarksTheFormChangedAtOnceAndNotifiesOnceAfterTheLastKeystroke) {
    PlainForm form;
    const auto input = FormBase::make<FormTextInputCore>();
    form.add(input);
    int notifications = 0;
    bool formChangedWhenNotified = false;
    QString valueWhenNotified;
    input->setValueChanged([&](FormElement& element) {
        ++notifications;
        formChangedWhenNotified = form.hasChanges();
        valueWhenNotified = dynamic_cast<FormTextInputCore&>(element).value();
    });

    input->textDidChange(QStringLiteral("D"));
    EXPECT_TRUE(input->hasChanges());
    EXPECT_TRUE(form.hasChanges());
    for (const char* text : {"De", "Des", "Desi", "Design"})
        input->textDidChange(QString::fromUtf8(text));
    EXPECT_EQ(notifications, 0);

    ASSERT_TRUE(waitUntil([&] { return notifications > 0; }));
    spinFor(400);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(formChangedWhenNotified);
    EXPECT_EQ(valueWhenNotified, "Design");
}

TEST(FormTextInputCore, valuesSetByCodeNeitherNotifyNorMarkChanges) {
    const auto input = FormBase::make<FormTextInputCore>();
    int notifications = 0;
    input->setValueChanged([&](FormElement&) { ++notifications; });
    input->setValue(QStringLiteral("Preset"));
    spinFor(400);
    EXPECT_EQ(input->value(), "Preset");
    EXPECT_FALSE(input->hasChanges());
    EXPECT_EQ(notifications, 0);
}

TEST(FormTextInputCore, resettingChangesLeavesAPendingNotificationInPlace) {
    PlainForm form;
    const auto input = FormBase::make<FormTextInputCore>();
    form.add(input);
    int notifications = 0;
    input->setValueChanged([&](FormElement&) { ++notifications; });
    input->textDidChange(QStringLiteral("x"));
    form.resetChanges();
    EXPECT_FALSE(form.hasChanges());
    EXPECT_TRUE(waitUntil([&] { return notifications == 1; }));
}

TEST(FormTextInputCore, anElementReleasedBeforeTheDelayIsNotNotified) {
    int notifications = 0;
    {
        const auto input = FormBase::make<FormTextInputCore>();
        input->setValueChanged([&](FormElement&) { ++notifications; });
        input->textDidChange(QStringLiteral("gone"));
    }
    spinFor(450);
    EXPECT_EQ(notifications, 0);
}

TEST(FormTextInputCore, returnRunsEnterPressedAndLeavesTheKeyToTheField) {
    const auto input = FormBase::make<FormTextInputCore>();
    EXPECT_FALSE(input->handleCommand(true)); // no handler: nothing happens
    int presses = 0;
    input->setEnterPressed([&](FormElementTextInput& element) {
        ++presses;
        EXPECT_EQ(&element, input.get());
    });
    EXPECT_FALSE(input->handleCommand(false));
    EXPECT_FALSE(input->handleCommand(true));
    EXPECT_EQ(presses, 1);
}
