#include "Vellum/FormRequiredText.h"
#include "Vellum/FormTextInputCore.h"

#include <gtest/gtest.h>

TEST(FormRequiredTextTest, aRequiredTextIsTrimmedAndBlanksAloneAreNoText) {
    struct Case {
        const char* sentence;
        QString typed;
        QString saved;
        bool accepted;
    };
    const QList<Case> cases{
        {"a plain name is kept", QStringLiteral("Web"), QStringLiteral("Web"), true},
        {"blanks around a name are dropped", QStringLiteral("  Web  "), QStringLiteral("Web"), true},
        {"blanks inside a name stay", QStringLiteral(" Web site "), QStringLiteral("Web site"), true},
        {"the empty text is refused", QString(), QString(), false},
        {"three spaces are refused like the empty text", QStringLiteral("   "), QString(), false},
        {"tabs and line breaks are blanks too", QStringLiteral("\t\n "), QString(), false},
        {"a no-break space is a blank", QStringLiteral("\u00a0"), QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormRequiredText::requiredText(c.typed), c.saved) << c.sentence;
        EXPECT_EQ(FormRequiredText::hasRequiredText(c.typed), c.accepted) << c.sentence;
        const auto input = FormBase::make<FormTextInputCore>();
        input->setValue(c.typed);
        EXPECT_EQ(FormRequiredText::requiredText(*input), c.saved) << c.sentence;
        EXPECT_EQ(FormRequiredText::hasRequiredText(*input), c.accepted) << c.sentence;
    }
}
