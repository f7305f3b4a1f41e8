#include "PreferencesFixture.h"

#include "app/Classes/preferences/PreferencesGeneralForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDurationInput.h"

class PreferencesGeneralFormTest : public PreferencesFixture {
protected:
    std::unique_ptr<PreferencesGeneralForm> makeForm() {
        return std::make_unique<PreferencesGeneralForm>(model(), nullptr, factory());
    }
};

TEST_F(PreferencesGeneralFormTest, theEntriesComeInTheirOrderWithTheirValues) {
    const auto form = makeForm();
    EXPECT_EQ(form->width(), 720);
    EXPECT_EQ(form->inputSizeRatio(), 0.5);
    const struct {
        const char* sentence;
        const FormElementDropDown& element;
        QStringList values;
    } cases[] = {
        {"appearance: automatic, dark, light", form->appearanceElement(), {"2", "0", "1"}},
        {"Dock and menu bar", form->dockBehaviourElement(), {"0", "1", "2"}},
        {"shortest record: off, 1, 2, 5, 10 and 15 minutes",
         form->minRecordElement(),
         {"0", "60", "120", "300", "600", "900"}},
        {"time format with its two headings", form->timeFormatElement(), {"99", "0", "1", "999", "2", "3"}},
        {"first weekday: automatic, then Sunday to Saturday",
         form->weekStartElement(),
         {"0", "1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(c.element), c.values) << c.sentence;

    EXPECT_EQ(
        names(form->minRecordElement()).mid(1, 3),
        (QStringList{
            localized(QStringLiteral("PreferencesMinRecordMinutes")).arg(QStringLiteral("1 minute")),
            localized(QStringLiteral("PreferencesMinRecordMinutes")).arg(QStringLiteral("2 minutes")),
            localized(QStringLiteral("PreferencesMinRecordMinutes")).arg(QStringLiteral("5 minutes"))}));
    const QList<FormItem> formats = form->timeFormatElement().items();
    EXPECT_FALSE(formats.at(0).isEnabled()) << "the heading of timestamps cannot be chosen";
    EXPECT_FALSE(formats.at(3).isEnabled()) << "the heading of working days cannot be chosen";
    EXPECT_EQ(names(form->weekStartElement()).at(1), QStringLiteral("—"));
    EXPECT_EQ(names(form->weekStartElement()).at(2), QStringLiteral("Sunday"));

    const QStringList currencies = names(form->currencyElement());
    ASSERT_GT(currencies.size(), 100);
    EXPECT_EQ(currencies.at(0), localized(QStringLiteral("PreferencesNoCurrencySymbol")));
    EXPECT_EQ(currencies.at(1), QStringLiteral("—"));
    QStringList sorted = currencies.mid(2);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(currencies.mid(2), sorted) << "sorted by character code";
    EXPECT_TRUE(currencies.contains(QStringLiteral("Euro €")));
}

TEST_F(PreferencesGeneralFormTest, theStoredValuesAreShown) {
    const struct {
        const char* sentence;
        std::function<void()> store;
        std::function<bool(const PreferencesGeneralForm&)> shown;
    } cases[] = {
        {"unset: no shortest record chosen, hours and minutes without the working day, automatic weekday",
         [this] {
             synced().setValue(QStringLiteral("minRecordSeconds"), QVariant());
             synced().setValue(QStringLiteral("timeFormat"), QVariant());
         },
         [](const PreferencesGeneralForm& form) {
             return !form.minRecordElement().selectedIndex() &&
                    form.timeFormatElement().selectedIntValue() == 0 &&
                    form.workingDayLengthElement().isHidden() &&
                    form.weekStartElement().selectedIntValue() == 0 && form.showDayProgressElement().value();
         }},
        {"no currency selects the no-currency entry",
         [this] { synced().setValue(QStringLiteral("currencyCode"), QString()); },
         [](const PreferencesGeneralForm& form) { return form.currencyElement().selectedIndex() == 0; }},
        {"working days as a percentage show the working-day length",
         [this] {
             synced().setValue(QStringLiteral("timeFormat"), 3);
             synced().setValue(QStringLiteral("workingDayLengthSeconds"), 27000.0);
         },
         [](const PreferencesGeneralForm& form) {
             return !form.workingDayLengthElement().isHidden() &&
                    form.workingDayLengthElement().value() == 27000;
         }},
        {"a weekday override above 7 shows no entry", [this] { local().setFirstWeekDayOverride(9); },
         [](const PreferencesGeneralForm& form) { return !form.weekStartElement().selectedIndex(); }},
        {"a currency and a shortest record",
         [this] {
             synced().setValue(QStringLiteral("currencyCode"), QStringLiteral("CHF"));
             synced().setValue(QStringLiteral("minRecordSeconds"), 300.0);
         },
         [](const PreferencesGeneralForm& form) {
             return form.currencyElement().selectedValue() == QStringLiteral("CHF") &&
                    form.minRecordElement().selectedIntValue() == 300;
         }},
    };
    for (const auto& c : cases) {
        c.store();
        EXPECT_TRUE(c.shown(*makeForm())) << c.sentence;
    }
}

TEST_F(PreferencesGeneralFormTest, eachChoiceIsStoredAndAnnounced) {
    const auto form = makeForm();
    const struct {
        const char* sentence;
        std::function<void()> act;
        std::function<bool()> stored;
    } cases[] = {
        {"several timers go to the synced preferences",
         [&] { dynamic_cast<FormCheckBoxCore&>(form->multiTimerElement()).toggle(); },
         [&] { return synced().value(QStringLiteral("allowMultipleTimers")).toBool(); }},
        {"the shortest record switched off stores 0", [&] { choose(form->minRecordElement(), 0); },
         [&] { return synced().value(QStringLiteral("minRecordSeconds")) == QVariant(0.0); }},
        {"the no-currency entry stores the empty text, not nothing",
         [&] { choose(form->currencyElement(), QString()); },
         [&] {
             const QVariant value = synced().value(QStringLiteral("currencyCode"));
             return value.isValid() && value.toString().isEmpty();
         }},
        {"Saturday first", [&] { choose(form->weekStartElement(), 7); },
         [&] { return local().firstWeekDayOverride() == 7; }},
        {"the active task in the menu bar",
         [&] { dynamic_cast<FormCheckBoxCore&>(form->showActiveTaskElement()).toggle(); },
         [&] { return local().menuBarShowActiveTask(); }},
        {"day progress off",
         [&] { dynamic_cast<FormCheckBoxCore&>(form->showDayProgressElement()).toggle(); },
         [&] { return !local().menuBarShowDayProgress(); }},
    };
    for (const auto& c : cases) {
        const int before = preferencesChanges;
        c.act();
        EXPECT_TRUE(c.stored()) << c.sentence;
        EXPECT_EQ(preferencesChanges, before + 1) << c.sentence;
    }
}

TEST_F(PreferencesGeneralFormTest, theTimeFormatShowsTheWorkingDayLengthWhichIsAtLeastAnHour) {
    const auto form = makeForm();
    choose(form->timeFormatElement(), 3);
    EXPECT_EQ(synced().value(QStringLiteral("timeFormat")).toLongLong(), 3);
    EXPECT_FALSE(form->workingDayLengthElement().isHidden());

    auto& duration = dynamic_cast<FormDurationInputCore&>(form->workingDayLengthElement());
    const struct {
        const char* sentence;
        const char* hours;
        const char* minutes;
        double stored;
    } cases[] = {
        {"30 minutes are raised to an hour", "0", "30", 3600},
        {"8 hours are 28,800 s", "8", "0", 28800},
    };
    for (const auto& c : cases) {
        duration.fieldTextDidChange(FormDurationInputCore::Field::hours, QString::fromLatin1(c.hours));
        duration.fieldTextDidChange(FormDurationInputCore::Field::minutes, QString::fromLatin1(c.minutes));
        EXPECT_EQ(synced().value(QStringLiteral("workingDayLengthSeconds")).toDouble(), c.stored)
            << c.sentence;
    }

    choose(form->timeFormatElement(), 0);
    EXPECT_TRUE(form->workingDayLengthElement().isHidden());
}

TEST_F(PreferencesGeneralFormTest, theAppearanceSwitchesTheThemeWithoutAPreferencesEvent) {
    const auto form = makeForm();
    choose(form->appearanceElement(), 0);
    EXPECT_EQ(local().currentAppearance(), 0);
    EXPECT_EQ(preferencesChanges, 0);
    choose(form->appearanceElement(), 2);
    EXPECT_EQ(local().currentAppearance(), 2);
}

TEST_F(PreferencesGeneralFormTest, aFormThatIsGoneWritesNothing) {
    auto form = makeForm();
    auto box = std::dynamic_pointer_cast<FormCheckBoxCore>(form->elements().at(3));
    ASSERT_TRUE(box);
    form.reset();
    box->toggle();
    EXPECT_FALSE(synced().value(QStringLiteral("allowMultipleTimers")).toBool());
    EXPECT_EQ(preferencesChanges, 0);
}
