#include "app/Classes/export/ExportPreviewPage.h"

#include "Plinth/Localization.h"

#include <gtest/gtest.h>

namespace {

// "line 1\n" to "line N\n", the last line break left out on request.
QString lines(int count, bool lastBreak = true) {
    QString text;
    for (int line = 1; line <= count; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    if (!lastBreak)
        text.chop(1);
    return text;
}

} // namespace

TEST(ExportPreviewPageTest, ALongTextShowsItsFirstThousandLinesAndSaysHowManyMoreTheFileHolds) {
    const struct {
        const char* sentence;
        QString text;
        int lastShown;
        int more;
    } cases[] = {
        {"999 lines", lines(999), 999, 0},
        {"1,000 lines", lines(1000), 1000, 0},
        {"1,000 lines without the last break", lines(1000, false), 1000, 0},
        {"1,001 lines", lines(1001), 1000, 1},
        {"1,500 lines without the last break", lines(1500, false), 1000, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QString page = QString::fromUtf8(ExportPreviewPage::plainText(c.text));
        EXPECT_TRUE(page.contains(QStringLiteral("line %1").arg(c.lastShown)));
        EXPECT_FALSE(page.contains(QStringLiteral("line %1").arg(c.lastShown + 1)));
        const QString note = localized(QStringLiteral("ExportPreviewMoreLines")).arg(1000).arg(c.more);
        EXPECT_EQ(page.contains(note), c.more > 0) << page.right(200).toStdString();
    }
}
