#include "FormTestSupport.h"

#include "Vellum/FormDropDownCore.h"

#include <gtest/gtest.h>

using namespace FormTesting;

namespace {

std::shared_ptr<FormDropDownCore> dropDownOf(const QStringList& values) {
    const auto dropDown = FormBase::make<FormDropDownCore>();
    for (const QString& value : values)
        dropDown->addItem(FormItem(QStringLiteral("Entry ") + value, value));
    return dropDown;
}

} // namespace

TEST(FormDropDownCore, aNewOrOutOfRangeChoiceGivesAnEmptyTitleAndNoValues) {
    const auto dropDown = dropDownOf({"a", "b"});
    for (const std::optional<qsizetype> index :
         {std::optional<qsizetype>(), std::optional<qsizetype>(2), std::optional<qsizetype>(-1)}) {
        dropDown->setSelectedIndex(index);
        EXPECT_EQ(dropDown->selectedIndex(), index) << "the number is stored as given";
        EXPECT_EQ(dropDown->title(), "");
        EXPECT_FALSE(dropDown->selectedName());
        EXPECT_FALSE(dropDown->selectedValue());
        EXPECT_FALSE(dropDown->selectedIntValue());
    }
    dropDown->setSelectedValue(QStringLiteral("b"));
    EXPECT_EQ(dropDown->title(), "Entry b");
    dropDown->setSelectedValue(QStringLiteral("zzz"));
    EXPECT_FALSE(dropDown->selectedIndex()) << "a value no entry has clears the choice";
    EXPECT_EQ(dropDown->title(), "");
}

TEST(FormDropDownCore, readsOnlyWholeDecimalNumbersThatFitAsIntegerValues) {
    const struct {
        const char* value;
        std::optional<qint64> read;
    } cases[] = {
        {"+5", 5},
        {"-12", -12},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt},
        {"5.0", std::nullopt},
        {"5 ", std::nullopt},
        {" 5", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto dropDown = dropDownOf({QString::fromLatin1(c.value)});
        dropDown->setSelectedIndex(0);
        EXPECT_EQ(dropDown->selectedIntValue(), c.read) << c.value;
    }

    const auto dropDown = dropDownOf({"07", "7", "-1"});
    dropDown->setSelectedIntValue(7);
    EXPECT_EQ(dropDown->selectedIndex(), 1) << "7 chooses \"7\", not \"07\"";
    dropDown->setSelectedIntValue(-1);
    EXPECT_EQ(dropDown->selectedIndex(), 2);
    dropDown->setSelectedIntValue(std::nullopt);
    EXPECT_FALSE(dropDown->selectedIndex());
}

TEST(FormDropDownCore, changingTheEntriesKeepsTheChoiceAndTitleUntilTheChoiceIsSetAgain) {
    const auto dropDown = dropDownOf({"a", "b"});
    dropDown->setSelectedIndex(1);
    dropDown->removeAllItems();
    dropDown->addItem(FormItem(QStringLiteral("Other"), QStringLiteral("o")));
    dropDown->prependItem(FormItem(QStringLiteral("First"), QStringLiteral("f")));
    EXPECT_EQ(dropDown->title(), "Entry b");
    EXPECT_EQ(dropDown->selectedIndex(), 1);
    EXPECT_EQ(dropDown->selectedName(), "Other");
    dropDown->setSelectedIndex(0);
    EXPECT_EQ(dropDown->title(), "First");

    dropDown->addSeparator();
    EXPECT_TRUE(dropDown->item(2)->isSeparator());
    EXPECT_FALSE(dropDown->item(3));
    EXPECT_EQ(dropDown->numberOfItems(), 3);
}

TEST(FormDropDownCore, aChoiceByTheUserSetsTheValueThenMarksChangedThenTellsTheFormEvenForTheSameEntry) {
    const auto dropDown = dropDownOf({"a", "a", "b"});
    EXPECT_EQ(dropDown->index(FormItem(QStringLiteral("Entry a"), QStringLiteral("a"))), 0)
        << "equal entries answer the first";
    dropDown->setSelectedIndex(2);
    ChangeWatch watch(*dropDown, [&] { return dropDown->selectedValue().value_or(QString()); });
    dropDown->choose(2);
    dropDown->choose(0);
    EXPECT_EQ(watch.count, 2);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toString(), "a");
    EXPECT_EQ(dropDown->title(), "Entry a");

    dropDown->setEnabled(false);
    dropDown->choose(2);
    EXPECT_EQ(watch.count, 2) << "a disabled drop-down does not open";
}
