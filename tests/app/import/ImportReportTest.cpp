#include "app/Classes/import/ImportReport.h"

#include <gtest/gtest.h>

namespace {

const QString kUnusable = QStringLiteral("CSVImportLeftOutUnusable");

} // namespace

TEST(ImportLeftOutTest, NamesTheFirstItemsAndCountsTheRestInTheWordsForOneOrMany) {
    const QString rows = QStringLiteral("rows without a day, a time or a task that takes records (rows ");
    const struct {
        int items;
        QString text;
    } cases[] = {
        {0, QString()},
        {1, QStringLiteral("1 row without a day, a time or a task that takes records (row 1)")},
        {2, QStringLiteral("2 ") + rows + QStringLiteral("1, 2)")},
        {10, QStringLiteral("10 ") + rows + QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10)")},
        {12, QStringLiteral("12 ") + rows + QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \u2026)")},
    };
    for (const auto& c : cases) {
        ImportLeftOut leftOut;
        for (int i = 1; i <= c.items; ++i)
            leftOut.add(QString::number(i));
        EXPECT_EQ(leftOut.count, c.items);
        EXPECT_EQ(leftOut.text(kUnusable), c.text) << c.items;
    }
    ImportLeftOut named;
    named.add(QStringLiteral("%1 50% off"));
    EXPECT_EQ(named.text(kUnusable),
              QStringLiteral("1 row without a day, a time or a task that takes records (row %1 50% off)"))
        << "a name is no format";
}

TEST(ImportReportTest, TheSummarySaysOneRecordOrHowMany) {
    EXPECT_EQ(ImportReport::summary(1, {}), QStringLiteral("1 record was imported."));
    EXPECT_EQ(ImportReport::summary(0, {}), QStringLiteral("0 records were imported."));
    EXPECT_EQ(ImportReport::summary(3, {QString(), QStringLiteral("1 absence (row 2)")}),
              QStringLiteral("3 records were imported.\nLeft out:\n1 absence (row 2)"));
}
