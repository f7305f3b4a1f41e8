#include "FormTestSupport.h"

#include "support/TestSupport.h"
#include "Vellum/FormDistanceInputCore.h"
#include "Vellum/FormMoneyInputCore.h"
#include "Vellum/FormNumberInputCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace FormTesting;
using TestSupport::LocaleGuard;

namespace {

// What typing `text` leaves: the value, and whether the text counts as that value.
struct Typed {
    double value;
    bool valid;
};

template <class Input> Typed typeInto(Input& input, double before, const QString& text) {
    input.setValue(before);
    input.textDidChange(text);
    return {input.value(), input.isValid()};
}

// One of the inputs that hold a number in a text field, with its value.
struct NumericInput {
    const char* name;
    std::shared_ptr<FormNumericTextCore> core;
    std::function<double()> value;
    std::function<void(double)> setValue;
};

template <class Input> NumericInput numericInput(const char* name, const std::shared_ptr<Input>& input) {
    return {name, input, [input] { return input->value(); },
            [input](double value) { input->setValue(value); }};
}

} // namespace

TEST(FormNumberInputCore, readsWithTheFormsFormatterAndKeepsTheLastValueForUnreadableText) {
    const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const auto input = FormBase::make<FormNumberInputCore>();
    EXPECT_EQ(input->text(), "") << "a new number input is empty";
    input->textDidChange(QStringLiteral("42"));
    EXPECT_EQ(input->value(), 0) << "without a formatter nothing is read";
    input->setValue(7.5);
    EXPECT_EQ(input->text(), "0");

    DecimalFormatter twoDigits;
    twoDigits.setMaximumFractionDigits(2);
    input->setFormatter(twoDigits);
    input->setValue(3.14159);
    EXPECT_EQ(input->text(), "3,14");
    EXPECT_EQ(input->value(), 3.14159) << "the value written stays until the user types";
    const struct {
        const char* text;
        double value;
        bool valid;
    } cases[] = {
        {"2,5", 2.5, true},    {"1.234,5", 1234.5, true}, {" 8 ", 8, true}, {"", 0, true},
        {"12abc34", 1, false}, {"2,5 Stück", 1, false},   {"-3", -3, true},
    };
    for (const auto& c : cases) {
        const Typed typed = typeInto(*input, 1, QString::fromUtf8(c.text));
        EXPECT_EQ(typed.value, c.value) << c.text;
        EXPECT_EQ(typed.valid, c.valid) << c.text;
        EXPECT_EQ(input->text(), QString::fromUtf8(c.text)) << "the field keeps what was typed";
    }
}

TEST(FormMoneyInputCore, readsThroughTheFallbacksInOrderButNeverFromLettersMixedIntoDigits) {
    const LocaleGuard american(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto input = FormBase::make<FormMoneyInputCore>();
    EXPECT_EQ(input->text(), "$0.00") << "until a code is set, the locale's currency";
    EXPECT_EQ(input->currencyCode(), "EUR");
    input->setCurrencyCode(QStringLiteral("EUR"));
    EXPECT_EQ(input->text(), "$0.00") << "the text on screen stays until a value is written";

    const struct {
        const char* sentence;
        const char* text;
        double value;
        bool valid;
    } cases[] = {
        {"the formatter's own text", "€1,234.50", 1234.5, true},
        {"blanks inside a grouped number", "€1, 234.50", 1234.5, true},
        {"digits, commas and points by the locale", "about 12.50", 1, false},
        {"the currency's code with the digits", "EUR 12.50", 12.5, true},
        {"a plain number", "12.5", 12.5, true},
        {"a minus sign before the digits", "-€3.00", -3, true},
        {"letters mixed into the digits", "12abc34", 1, false},
        {"a symbol without digits", "€", 1, false},
    };
    for (const auto& c : cases) {
        const Typed typed = typeInto(*input, 1, QString::fromUtf8(c.text));
        EXPECT_EQ(typed.value, c.value) << c.sentence;
        EXPECT_EQ(typed.valid, c.valid) << c.sentence;
    }

    ChangeWatch watch(*input, [&] { return input->value(); });
    input->textDidChange(QStringLiteral("€12"));
    input->editingDidEnd();
    EXPECT_EQ(input->text(), "€12.00") << "leaving the field shows the amount in the formatter's form";
    input->textDidChange(QStringLiteral("€1.239"));
    input->editingDidEnd();
    EXPECT_EQ(input->text(), "€1.24");
    EXPECT_EQ(input->value(), 1.24) << "the amount is what the field shows once the user leaves it";
    input->textDidChange(QStringLiteral("12abc34"));
    input->editingDidEnd();
    EXPECT_EQ(input->text(), "12abc34") << "unreadable text stays for the user to mend";
    EXPECT_EQ(input->value(), 1.24);
    EXPECT_EQ(watch.count, 3) << "one call per edit, none for leaving the field";

    input->setCurrencyCode(QString());
    input->setValue(1234.5);
    EXPECT_EQ(input->text(), "1,234.5") << "no code: plain decimal numbers";
    EXPECT_EQ(watch.count, 3);
}

TEST(FormMoneyInputCore, unreadableAmountsKeepTheLastOneAndTheLocalesOwnDigitsRead) {
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale egyptian(QLocale::Arabic, QLocale::Egypt);
    const struct {
        const char* sentence;
        QLocale locale;
        const char* text;
        double value;
        bool valid;
    } cases[] = {
        {"en_US: a decimal comma", american, "1,5", 7, false},
        {"en_US: German grouping", american, "1.234,56", 7, false},
        {"de_DE: American grouping", german, "1,234.56", 7, false},
        {"de_DE: its own grouping", german, "1.234,56", 1234.56, true},
        {"de_DE: a decimal comma", german, "1,5", 1.5, true},
        {"ar_EG: Arabic-Indic digits with the Arabic decimal separator", egyptian, "١٢٣٫٤٥", 123.45, true},
        {"ar_EG: Arabic-Indic digits with a point", egyptian, "١٢.٥", 12.5, true},
        {"ar_EG: Western digits", egyptian, "12", 12, true},
        {"ar_EG: Arabic-Indic digits, negative", egyptian, "-٣", -3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const LocaleGuard locale(c.locale);
        const auto input = FormBase::make<FormMoneyInputCore>();
        const Typed typed = typeInto(*input, 7, QString::fromUtf8(c.text));
        EXPECT_NEAR(typed.value, c.value, 1e-9);
        EXPECT_EQ(typed.valid, c.valid);
        input->editingDidEnd();
        if (!c.valid) {
            EXPECT_EQ(input->text(), QString::fromUtf8(c.text)) << "nothing is written back";
        }
        EXPECT_NEAR(input->value(), c.value, 1e-9);
    }

    const LocaleGuard locale(egyptian);
    const auto input = FormBase::make<FormMoneyInputCore>();
    input->setValue(1234.5);
    const QString own = input->text();
    const Typed typed = typeInto(*input, 7, own);
    EXPECT_EQ(typed.value, 1234.5) << "the formatter's own text, " << own.toStdString();
    EXPECT_TRUE(typed.valid);
}

TEST(FormNumericTextCore, noValueIsInfiniteOrNotANumber) {
    const LocaleGuard american(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto number = FormBase::make<FormNumberInputCore>();
    number->setFormatter(DecimalFormatter());
    const QList<NumericInput> inputs = {
        numericInput("number", number),
        numericInput("money", FormBase::make<FormMoneyInputCore>()),
        numericInput("distance", FormBase::make<FormDistanceInputCore>()),
    };
    for (const NumericInput& input : inputs) {
        SCOPED_TRACE(input.name);
        for (const char* text : {"NaN", "∞", "-∞", "1e999", "$∞", "∞ km", "1e999 mi"}) {
            SCOPED_TRACE(text);
            input.setValue(5);
            input.core->textDidChange(QString::fromUtf8(text));
            EXPECT_EQ(input.value(), 5) << "typed, it is invalid and the last value stays";
            EXPECT_FALSE(input.core->isValid());
            input.core->editingDidEnd();
            EXPECT_EQ(input.core->text(), QString::fromUtf8(text));
        }
        for (const double written : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            input.setValue(written);
            const QString shown = input.core->text();
            EXPECT_EQ(input.value(), 0) << "written, it counts 0";
            input.setValue(0);
            EXPECT_EQ(shown, input.core->text()) << "and shows as 0";
        }
    }
}

TEST(FormDistanceInputCore, readsBareNumbersInTheLocalesUnitAndRefusesTextThatIsNoDistance) {
    const struct {
        const char* sentence;
        QLocale locale;
        const char* text;
        double metres;
        bool valid;
        const char* normalised;
        // Once the user leaves the field, the distance is what it shows.
        double metresShown;
    } cases[] = {
        {"metric: a bare number in kilometres", QLocale(QLocale::German, QLocale::Germany), "5", 5000, true,
         "5 km", 5000},
        {"metric: metres", QLocale(QLocale::German, QLocale::Germany), "300 m", 300, true, "0,3 km", 300},
        {"metric: miles", QLocale(QLocale::German, QLocale::Germany), "2 mi", 3218.688, true, "3,22 km",
         3220},
        {"imperial: a bare number in miles", QLocale(QLocale::English, QLocale::UnitedStates), "3", 4828.032,
         true, "3 mi", 4828.032},
        {"imperial: kilometres", QLocale(QLocale::English, QLocale::UnitedStates), "5 km", 5000, true,
         "3.11 mi", 3.11 * 1609.344},
        {"no distance", QLocale(QLocale::German, QLocale::Germany), "12abc34", 1000, false, "12abc34", 1000},
        {"a negative distance", QLocale(QLocale::German, QLocale::Germany), "-5 km", 1000, false, "-5 km",
         1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const LocaleGuard locale(c.locale);
        const auto input = FormBase::make<FormDistanceInputCore>();
        const Typed typed = typeInto(*input, 1000, QString::fromUtf8(c.text));
        EXPECT_NEAR(typed.value, c.metres, 1e-6);
        EXPECT_EQ(typed.valid, c.valid);
        input->editingDidEnd();
        EXPECT_EQ(input->text(), QString::fromUtf8(c.normalised));
        EXPECT_NEAR(input->value(), c.metresShown, 1e-6);
    }
}

TEST(FormNumericTextCore, everyKeystrokeMarksChangedAndTellsTheFormWithTheValueInPlace) {
    const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    const auto input = FormBase::make<FormDistanceInputCore>();
    ChangeWatch watch(*input, [&] { return input->value(); });
    input->setValue(2000);
    EXPECT_EQ(watch.count, 0);
    EXPECT_FALSE(input->hasChanges());
    input->textDidChange(QStringLiteral("7"));
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toDouble(), 7000);
    input->textDidChange(QStringLiteral("7x"));
    EXPECT_EQ(watch.count, 2) << "also for text that cannot be read";
    EXPECT_EQ(watch.valueWhenNotified.toDouble(), 7000);
}
