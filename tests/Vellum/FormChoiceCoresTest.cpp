#include "FormTestSupport.h"

#include "Vellum/FormButtonCore.h"
#include "Vellum/FormButtonSelectionCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormRadioButtonCore.h"
#include "Vellum/FormRadioGroup.h"

#include <gtest/gtest.h>

using namespace FormTesting;

TEST(FormButtonCore, aClickReachesTheHandlerOnlyWhileTheButtonCanBeClicked) {
    const auto button = FormBase::make<FormButtonCore>();
    int clicks = 0;
    button->setButtonClickedHandler([&](FormElementButton& clicked) {
        ++clicks;
        EXPECT_EQ(&clicked, button.get());
    });
    button->click();
    button->setShowProgress(true);
    button->click();
    button->setShowProgress(false);
    button->setEnabled(false);
    button->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->hasChanges()) << "a click is no edit";
}

TEST(FormButtonSelectionCore, aClickSelectsMarksChangedAndTellsTheFormInThatOrder) {
    struct Case {
        const char* sentence;
        bool multiple;
        qint64 selectedBefore;
        QSet<qint64> tagsBefore;
        qint64 clicked;
        qint64 selectedAfter;
        QSet<qint64> tagsAfter;
    };
    const Case cases[] = {
        {"single: the clicked button alone", false, 1, {}, 2, 2, {2}},
        {"single: clicking the selected button keeps it", false, 2, {}, 2, 2, {2}},
        {"single: after all were shown on (−1) only the clicked one", false, -1, {}, 3, 3, {3}},
        {"multiple: a click adds its tag", true, 0, {1}, 3, 1, {1, 3}},
        {"multiple: clicking the only selected one leaves none and tag 0", true, 0, {2}, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto selection = FormBase::make<FormButtonSelectionCore>();
        selection->setButtons({{1, "Day"}, {2, "Week"}, {3, "Month"}});
        selection->setAllowMultipleSelection(c.multiple);
        if (c.multiple)
            selection->setSelectedTags(c.tagsBefore);
        else
            selection->setSelectedTag(c.selectedBefore);
        ChangeWatch watch(*selection, [&] { return QVariant::fromValue(selection->selectedTag()); });
        selection->clickButton(c.clicked);
        EXPECT_EQ(selection->selectedTag(), c.selectedAfter);
        EXPECT_EQ(selection->selectedTags(), c.tagsAfter);
        EXPECT_EQ(watch.count, 1);
        EXPECT_TRUE(watch.changedWhenNotified);
        EXPECT_EQ(watch.valueWhenNotified.toLongLong(), c.selectedAfter);
    }
}

TEST(FormButtonSelectionCore, showsTheSelectionOnlyOnceItChangesAndCarriesItAcrossModes) {
    const auto selection = FormBase::make<FormButtonSelectionCore>();
    ChangeWatch watch(*selection, [] { return QVariant(); });
    selection->setSelectedTag(2);
    selection->setButtons({{1, "Day"}, {2, "Week"}});
    EXPECT_FALSE(selection->stateOf(2)) << "new buttons show the platform's initial state";

    selection->setAllowMultipleSelection(true);
    EXPECT_EQ(selection->selectedTags(), QSet<qint64>{2});
    ASSERT_TRUE(selection->stateOf(2));
    EXPECT_TRUE(selection->stateOf(2)->on);
    EXPECT_FALSE(selection->stateOf(1)->on);
    selection->setSelectedTags({1, 2});
    selection->setAllowMultipleSelection(false);
    EXPECT_EQ(selection->selectedTags().size(), 1);
    EXPECT_EQ(selection->selectedTags(), QSet<qint64>{selection->selectedTag()});

    selection->setSelectedTag(-1);
    EXPECT_TRUE(selection->stateOf(1)->on);
    EXPECT_EQ(watch.count, 0) << "writes from code tell nobody";
    EXPECT_FALSE(selection->hasChanges());
}

TEST(FormCheckBoxCore, aToggleChangesTheValueAndTitleThenMarksChangedThenTellsTheForm) {
    const auto box = FormBase::make<FormCheckBoxCore>();
    box->setTitle(QStringLiteral("Billable"));
    box->setAlternateTitle(QStringLiteral("Billable at the task's rate"));
    EXPECT_EQ(box->shownTitle(), "Billable");
    ChangeWatch watch(*box, [&] { return box->shownTitle(); });

    box->toggle();
    EXPECT_TRUE(box->value());
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toString(), "Billable at the task's rate");

    box->setAlternateTitle(QString());
    EXPECT_EQ(box->shownTitle(), "Billable") << "an empty alternate title shows the title while checked";
    box->setValue(false);
    box->setEnabled(false);
    box->toggle();
    EXPECT_FALSE(box->value()) << "a disabled box ignores clicks";
    EXPECT_EQ(watch.count, 1) << "neither code nor a disabled box tells the form";
}

TEST(FormRadioButtonCore, aClickTellsTheFormWithoutMarkingChangesAndItsGroupUnchecksTheOthers) {
    std::shared_ptr<FormRadioButtonCore> buttons[3];
    const auto group = std::make_shared<FormRadioGroup>();
    for (auto& button : buttons) {
        button = FormBase::make<FormRadioButtonCore>();
        group->add(button);
    }
    const auto loner = FormBase::make<FormRadioButtonCore>();
    buttons[0]->setValue(true);
    loner->setValue(true);
    ChangeWatch watch(*buttons[2], [&] { return buttons[2]->value(); });

    buttons[2]->click();
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(watch.valueWhenNotified.toBool());
    EXPECT_FALSE(buttons[2]->hasChanges());
    EXPECT_FALSE(buttons[0]->value());
    EXPECT_FALSE(buttons[1]->value());
    EXPECT_TRUE(loner->value()) << "a button outside the group stays as it is";

    buttons[2].reset();
    buttons[1]->click();
    EXPECT_FALSE(buttons[0]->value()) << "a released member leaves the group working";
}
