#include "Vellum/FormItem.h"
#include "Vellum/FormValueEnums.h"

#include <gtest/gtest.h>

namespace {

struct EqualityCase {
    const char* sentence;
    FormItem left;
    FormItem right;
    bool equal;
};

} // namespace

TEST(FormItem, comparesByValueAndNameExceptSeparatorsWhichCompareByIdentity) {
    const FormItem separator = FormItem::separator();
    const FormItem copyOfSeparator = separator;
    const EqualityCase cases[] = {
        {"same name and value, different colour, indentation and enabled state",
         FormItem("Work", "1", true, 0, RGBColor::fromHex(0xFF0000)),
         FormItem("Work", "1", false, 2, RGBColor::fromHex(0x00FF00),
                  FormItem::ImageType{FormItem::ImageType::Source::system, "folder"}),
         true},
        {"same value, other name", FormItem("Work", "1"), FormItem("Play", "1"), false},
        {"same name, other value", FormItem("Work", "1"), FormItem("Work", "2"), false},
        {"two separators made apart", FormItem::separator(), FormItem::separator(), false},
        {"a separator and its copy", separator, copyOfSeparator, true},
        {"a separator and an enabled item with empty name and value", FormItem::separator(), FormItem("", ""),
         true},
        {"an integer value and the same text", FormItem::withIntValue("Quarter", 15),
         FormItem("Quarter", "15"), true},
    };
    for (const EqualityCase& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.sentence;
        EXPECT_EQ(c.right == c.left, c.equal) << c.sentence;
    }
}

TEST(FormItem, isASeparatorOnlyWhenDisabledWithEmptyNameAndValue) {
    EXPECT_TRUE(FormItem::separator().isSeparator());
    EXPECT_FALSE(FormItem("Archived", "", false).isSeparator());
    EXPECT_FALSE(FormItem("", "", true).isSeparator());
    EXPECT_NE(FormItem::separator().id(), FormItem::separator().id());
}

TEST(FormItem, integerValuesAreTheirDecimalText) {
    EXPECT_EQ(FormItem::withIntValue("None", 0).value(), "0");
    EXPECT_EQ(FormItem::withIntValue("Minus", -1).value(), "-1");
    EXPECT_EQ(FormItem::withIntValue("Big", 4294967296).value(), "4294967296");
}

TEST(FormValueEnums, rawValuesOutsideTheCasesGiveNoValue) {
    EXPECT_EQ(formEnumFromRaw<TextInputType>(4), TextInputType::readonly);
    EXPECT_EQ(formEnumFromRaw<TextInputType>(5), std::nullopt);
    EXPECT_EQ(formEnumFromRaw<TextInputType>(-1), std::nullopt);
    EXPECT_EQ(formEnumFromRaw<DatePickerMode>(2), DatePickerMode::dateTime);
    EXPECT_EQ(formEnumFromRaw<DatePickerMode>(3), std::nullopt);
    EXPECT_EQ(formEnumFromRaw<FormButtonStyle>(1), FormButtonStyle::textOnly);
    EXPECT_EQ(formEnumFromRaw<FormButtonStyle>(2), std::nullopt);
}
