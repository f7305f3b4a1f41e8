#include "app/Classes/import/ImportReport.h"

#include <gtest/gtest.h>

TEST(ImportLeftOutTest, NamesTheFirstItemsAndCountsTheRest) {
    const QString format = QStringLiteral("%1 rows (%2)");
    const struct {
        int items;
        const char* text;
    } cases[] = {
        {0, ""},
        {2, "2 rows (1, 2)"},
        {10, "10 rows (1, 2, 3, 4, 5, 6, 7, 8, 9, 10)"},
        {12, "12 rows (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \u2026)"},
    };
    for (const auto& c : cases) {
        ImportLeftOut leftOut;
        for (int i = 1; i <= c.items; ++i)
            leftOut.add(QString::number(i));
        EXPECT_EQ(leftOut.count, c.items);
        EXPECT_EQ(leftOut.text(format), QString::fromUtf8(c.text)) << c.items;
    }
    ImportLeftOut named;
    named.add(QStringLiteral("%1 50% off"));
    EXPECT_EQ(named.text(format), QStringLiteral("1 rows (%1 50% off)")) << "a name is no format";
}
