#include "FormTestSupport.h"

#include "Vellum/FormColorPickerCore.h"
#include "Vellum/FormDetailActionButtonCore.h"
#include "Vellum/FormDetailInfoButtonCore.h"
#include "Vellum/FormDualInputCore.h"
#include "Vellum/FormHintTextCore.h"
#include "Vellum/FormMultilineTextInputCore.h"
#include "Vellum/FormResource.h"
#include "Vellum/FormTextInputCore.h"

#include <gtest/gtest.h>

using namespace FormTesting;

TEST(FormDetailActionButtonCore, aClickFlipsMarksChangedAndReportsAndNamesTheBubbleForTheNewState) {
    FormDetailActionButtonCore button;
    int reports = 0;
    button.setValueChanged([&](FormDetailElement& detail) {
        ++reports;
        EXPECT_TRUE(detail.hasChanges());
    });
    button.click();
    EXPECT_TRUE(button.isOn());
    EXPECT_FALSE(button.bubbleText()) << "no bubble without texts";
    button.setToolTip(QStringLiteral("Unlocked"));
    button.setIsOnToolTip(QStringLiteral("Locked"));
    button.click();
    EXPECT_EQ(button.bubbleText(), "Unlocked");
    button.setOn(true);
    EXPECT_EQ(button.bubbleText(), "Locked");
    EXPECT_EQ(reports, 2) << "writing isOn reports nothing";

    const struct {
        const char* sentence;
        std::optional<QString> image;
        std::optional<QString> title;
        bool bordered;
    } looks[] = {
        {"an image without a title: borderless", QStringLiteral("object-unlocked"), std::nullopt, false},
        {"an image with an empty title: borderless", QStringLiteral("object-unlocked"), QString(), false},
        {"an image and a title: bordered", QStringLiteral("object-unlocked"), QStringLiteral("Keep"), true},
        {"a title without images: bordered", std::nullopt, QStringLiteral("Keep"), true},
    };
    for (const auto& look : looks) {
        button.setOffImageName(look.image);
        button.setTitle(look.title);
        EXPECT_EQ(button.isBordered(), look.bordered) << look.sentence;
    }
}

TEST(FormDetailInfoButtonCore, keepsWhatItIsGivenAndStartsDisabledInNameOnly) {
    FormDetailInfoButtonCore button;
    EXPECT_FALSE(button.enabled());
    button.setInfoText(QStringLiteral("**Rounding** applies to finished records."));
    EXPECT_EQ(button.infoText(), "**Rounding** applies to finished records.");
}

TEST(FormMultilineTextInputCore, saysHowToFinishUntilTheFormWritesAHintAndReportsEachEdit) {
    const auto input = FormBase::make<FormMultilineTextInputCore>();
    EXPECT_EQ(input->shownHintText(), FormResource::localized(QStringLiteral("FormMultilineDismissInfo")));
    EXPECT_EQ(input->hintText(), "");
    input->setHintText(QString());
    EXPECT_EQ(input->shownHintText(), "") << "an empty hint hides the line";

    ChangeWatch watch(*input, [&] { return input->value(); });
    int dismissals = 0;
    input->setDismissHandler([&](FormElementMultilineTextInput&) { ++dismissals; });
    input->setValue(QStringLiteral("from code"));
    input->textDidChange(QStringLiteral("a\nb"));
    input->dismiss();
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toString(), "a\nb");
    EXPECT_EQ(dismissals, 1);
}

TEST(FormColorPickerCore, ringsThePresetWithinTenOfTheValueAndElseTheCustomSwatch) {
    const auto picker = FormBase::make<FormColorPickerCore>();
    EXPECT_EQ(picker->colorModel().size(), 8);
    EXPECT_EQ(picker->value().hexColor(), 0xF58C6Eu) << "a new picker shows the first preset";
    EXPECT_EQ(picker->presetIndex(), 0);
    const struct {
        const char* sentence;
        quint32 color;
        std::optional<qsizetype> preset;
    } cases[] = {
        {"preset 2 itself", 0x9DD257, 2},
        {"preset 2 plus 5: a slightly different blue", 0x9DD257 + 5, 2},
        {"preset 2 plus 10", 0x9DD257 + 10, std::nullopt},
        {"one step of green more", 0x9DD257 + 0x100, std::nullopt},
        {"one step of red less", 0x9DD257 - 0x10000, std::nullopt},
    };
    for (const auto& c : cases) {
        picker->setValue(RGBColor::fromHex(c.color));
        EXPECT_EQ(picker->presetIndex(), c.preset) << c.sentence;
    }
    EXPECT_FALSE(picker->hasChanges());
}

TEST(FormColorPickerCore, aSwatchClickSetsTheColourThenMarksChangedThenTellsTheForm) {
    const auto picker = FormBase::make<FormColorPickerCore>();
    ChangeWatch watch(*picker, [&] { return picker->value().hexColor(); });
    picker->clickPreset(0);
    EXPECT_EQ(watch.count, 1) << "also the swatch already chosen";
    picker->clickPreset(3);
    EXPECT_EQ(watch.count, 2);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toUInt(), 0x00CA8Fu);
    picker->chooseCustomColor(RGBColor::fromHex(0x123456));
    EXPECT_FALSE(picker->presetIndex());
    EXPECT_EQ(watch.count, 3);

    picker->setColorModel({0x111111, 0x222222, 0x333333});
    EXPECT_EQ(picker->value().hexColor(), 0x111111u) << "a new model shows its first colour, unreported";
    EXPECT_EQ(watch.count, 3);
    picker->setEnabled(false);
    picker->clickPreset(1);
    EXPECT_EQ(watch.count, 3);
}

TEST(FormDualInputCore, isOneElementToTheFormAndPassesItsStatesToBoth) {
    PlainForm form;
    const auto left = FormBase::make<FormTextInputCore>();
    const auto right = FormBase::make<FormHintTextCore>();
    const auto dual = FormBase::make<FormDualInputCore>(left, right);
    form.add(dual);
    EventCounter renders(form, Form::Event::internalNeedsRender);

    left->setHasChanges(false);
    right->setHasChanges(true);
    EXPECT_TRUE(dual->hasChanges()) << "an edit on the right alone counts";
    form.resetChanges();
    EXPECT_FALSE(left->hasChanges());
    EXPECT_FALSE(right->hasChanges());

    dual->setHidden(true);
    dual->setHidden(true);
    EXPECT_EQ(renders.count, 1) << "the form renders again once";
    EXPECT_TRUE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(left->form(), nullptr) << "the two belong to no form";

    dual->setEnabled(false);
    EXPECT_FALSE(left->enabled());
    EXPECT_FALSE(right->enabled());
}
