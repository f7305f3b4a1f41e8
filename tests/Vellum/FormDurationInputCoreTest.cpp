#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormDurationInputCore.h"

#include <gtest/gtest.h>

using namespace FormTesting;
using Field = FormDurationInputCore::Field;

namespace {

QStringList fieldsOf(const FormDurationInputCore& input) {
    QStringList texts;
    if (input.hasWorkingDayField())
        texts.append(input.text(Field::workingDays));
    texts << input.text(Field::hours) << input.text(Field::minutes);
    return texts;
}

} // namespace

TEST(FormDurationInputCore, showsAWrittenDurationInItsFieldsAndReadsItBackWhole) {
    const TestSupport::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* sentence;
        double workingDay;
        double seconds;
        QStringList fields;
    } cases[] = {
        {"days of eight hours", 28800, 37800, {"1", "2", "30"}},
        {"no working days: hours past a day", 0, 90000, {"25", "0"}},
        {"seconds below a minute show nothing but stay", 0, 59, {"0", "0"}},
        {"negative: every non-zero part signed", 0, -5400, {"-1", "-30"}},
        {"negative with seconds", 28800, -(28800 + 61), {"-1", "0", "-1"}},
        {"no grouping in thousands of hours", 0, 3600.0 * 1234, {"1234", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto input = FormBase::make<FormDurationInputCore>();
        input->setWorkingDayLength(c.workingDay);
        input->setValue(c.seconds);
        EXPECT_EQ(fieldsOf(*input), c.fields);
        EXPECT_EQ(input->value(), c.seconds);
    }
    const auto input = FormBase::make<FormDurationInputCore>();
    input->setValue(std::nan(""));
    EXPECT_EQ(fieldsOf(*input), (QStringList{"0", "0"}));
}

TEST(FormDurationInputCore, readsTypedNumbersPerFieldWithAndWithoutWorkingDays) {
    const TestSupport::LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* sentence;
        double workingDay;
        QStringList typed;
        double seconds;
    } cases[] = {
        {"days, hours and minutes", 27000, {"2", "1", "5"}, 2 * 27000 + 3600 + 300},
        {"a fraction counts as it stands", 0, {"1,5", "0"}, 5400},
        {"empty fields count 0, and so do unreadable ones that never held a number", 0, {"", "x"}, 0},
        {"minutes past an hour", 0, {"0", "90"}, 5400},
        {"a negative day", 28800, {"-1", "0", "0"}, -28800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto input = FormBase::make<FormDurationInputCore>();
        input->setWorkingDayLength(c.workingDay);
        const QList<Field> fields = input->hasWorkingDayField()
                                        ? QList<Field>{Field::workingDays, Field::hours, Field::minutes}
                                        : QList<Field>{Field::hours, Field::minutes};
        for (qsizetype i = 0; i < fields.size(); ++i)
            input->fieldTextDidChange(fields[i], c.typed[i]);
        EXPECT_EQ(input->value(), c.seconds);
    }
}

TEST(FormDurationInputCore, theSecondsItDoesNotShowStayOnlyUntilTheUserEditsAField) {
    const auto input = FormBase::make<FormDurationInputCore>();
    input->setValue(3661);
    EXPECT_EQ(fieldsOf(*input), (QStringList{"1", "1"}));
    EXPECT_EQ(input->value(), 3661);
    input->fieldTextDidChange(Field::hours, QStringLiteral("0"));
    EXPECT_EQ(input->value(), 60);
    input->fieldTextDidChange(Field::minutes, QStringLiteral("0"));
    EXPECT_EQ(input->value(), 0) << "0 h 0 min is no duration";
    input->setValue(-61);
    EXPECT_EQ(input->value(), -61) << "written again, it keeps them again";
}

TEST(FormDurationInputCore, aFieldThatReadsAsNoFiniteNumberOrTooLongIsInvalidAndCountsItsLastNumber) {
    const TestSupport::LocaleGuard american(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const char* text : {"NaN", "∞", "-∞", "1e999", "x", "1e305", "1e15", "-1e12"}) {
        SCOPED_TRACE(text);
        const auto input = FormBase::make<FormDurationInputCore>();
        input->setValue(5400);
        input->fieldTextDidChange(Field::hours, QString::fromUtf8(text));
        EXPECT_FALSE(input->isValid(Field::hours));
        EXPECT_TRUE(input->isValid(Field::minutes));
        EXPECT_EQ(input->text(Field::hours), QString::fromUtf8(text))
            << "the text stays for the user to mend";
        EXPECT_EQ(input->value(), 5400);
        input->fieldTextDidChange(Field::hours, QStringLiteral("2"));
        EXPECT_TRUE(input->isValid(Field::hours));
        EXPECT_EQ(input->value(), 9000);
    }
}

TEST(FormDurationInputCore, eachKeystrokeMarksChangedAndTellsTheFormWithTheNewValue) {
    const auto input = FormBase::make<FormDurationInputCore>();
    input->setValue(15 * 60);
    ChangeWatch watch(*input, [&] { return input->value(); });
    input->fieldTextDidChange(Field::hours, QStringLiteral("2"));
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toDouble(), 8100);

    input->setWorkingDayLength(28800);
    EXPECT_EQ(input->value(), 0) << "a new length makes the fields anew, empty";
    EXPECT_TRUE(input->hasWorkingDayField());
    EXPECT_EQ(watch.count, 1);
}

TEST(FormDurationInputCore, theLockDisablesTheFieldsAndTellsOnlyItsOwnHandler) {
    const auto input = FormBase::make<FormDurationInputCore>();
    ChangeWatch watch(*input, [] { return QVariant(); });
    int lockClicks = 0;
    input->setLockButtonClicked([&] { ++lockClicks; });
    input->setHideLock(false);

    input->clickLock();
    EXPECT_TRUE(input->isLocked());
    EXPECT_FALSE(input->areFieldsEnabled());
    input->fieldTextDidChange(Field::hours, QStringLiteral("3"));
    EXPECT_EQ(input->value(), 0) << "locked fields take no typing";
    input->setEnabled(true);
    EXPECT_FALSE(input->areFieldsEnabled()) << "enabling leaves a locked element's fields off";

    input->setEnabled(false);
    input->clickLock();
    EXPECT_FALSE(input->isLocked()) << "the lock still works while the element is disabled";
    EXPECT_FALSE(input->areFieldsEnabled());
    input->setEnabled(true);
    input->clickLock();
    input->setHideLock(true);
    EXPECT_FALSE(input->isLocked()) << "hiding the lock unlocks";
    EXPECT_TRUE(input->areFieldsEnabled());
    EXPECT_EQ(lockClicks, 3);
    EXPECT_EQ(watch.count, 0);
    EXPECT_FALSE(input->hasChanges());
}
