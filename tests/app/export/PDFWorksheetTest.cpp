#include "ExportPDFFixture.h"

#include "app/Classes/export/pdf/PDFWorksheetLayout.h"
#include "app/Classes/export/pdf/PDFWorksheetRenderOperation.h"
#include "app/Classes/model/WorkingTimesModel.h"

#include <QtCore/QUuid>

using ExportRow = BaseExporter::ExportRow;

class PDFWorksheetTest : public ExportPDFFixture {
protected:
    static ExportRow row(const QString& user, const QDateTime& start, double seconds,
                         BaseExporter::RowType type = BaseExporter::RowType::timed,
                         const QString& kind = {}) {
        ExportRow made(QUuid::createUuid().toString(), start);
        made.timeEnd = start.addSecs(qint64(seconds));
        made.type = type;
        made.task = kind;
        made.groupID = user;
        made.userIDs = {user};
        made.usernames = {user};
        made.duration = seconds;
        made.exactDuration = seconds;
        made.days = type == BaseExporter::RowType::nonworking ? 1 : 0;
        return made;
    }
    PDFWorksheetLayout layout(const QList<ExportRow>& rows, const QDateTime& from, const QDateTime& to) {
        if (!view->save())
            ADD_FAILURE() << "the store was not saved";
        return PDFWorksheetLayout(*model, from, to, QStringLiteral("Work Sheet"), QString(), rows, false,
                                  true, QString(), QString(), environment());
    }
    static QList<ExportRow> sumsOf(const QList<ExportRow>& rows, const QString& member) {
        QList<ExportRow> sums;
        for (const ExportRow& each : rows) {
            if (each.isSumRow && each.groupID == member)
                sums.append(each);
        }
        return sums;
    }
};

TEST_F(PDFWorksheetTest, ADayIsOneLineButAbsencesOfTwoKindsKeepTheirOwn) {
    const QDateTime monday = at(2024, 3, 18, 9);
    const QList<ExportRow> rows{
        row("ID_LOCAL_USER", monday, 3600), row("ID_LOCAL_USER", monday.addSecs(7200), 1800),
        row("ID_LOCAL_USER", monday, 14400, BaseExporter::RowType::nonworking, "Vacation"),
        row("ID_LOCAL_USER", monday, 14400, BaseExporter::RowType::nonworking, "Sick"),
        row("m-2", monday, 600)};
    const QList<ExportRow> merged = layout(rows, monday, monday).mergeRowsPerDay(rows);
    ASSERT_EQ(merged.size(), 4);
    EXPECT_EQ(merged[0].timeStart, monday);
    EXPECT_EQ(merged[0].timeEnd, monday.addSecs(9000));
    EXPECT_DOUBLE_EQ(merged[0].duration, 5400);
    EXPECT_EQ(merged[1].task, QStringLiteral("Vacation"));
    EXPECT_EQ(merged[2].task, QStringLiteral("Sick"));
    EXPECT_EQ(merged[3].groupID, QStringLiteral("m-2"));
}

TEST_F(PDFWorksheetTest, EachMemberIsExpectedTheirOwnTimeLessTheirOwnAbsences) {
    const QDateTime monday = at(2024, 3, 18, 9);
    const double expected = WorkingTimesModel(*model).expectedWorkingTime(monday, {});
    ASSERT_GT(expected, 3600);
    struct Case {
        double worked;
        const char* label;
        double difference;
    };
    for (const Case& each : {Case{expected, "Overtime", 0}, Case{expected - 1, "Undertime", -1}}) {
        const QList<ExportRow> rows{row("ID_LOCAL_USER", monday, each.worked), row("m-2", monday, 600),
                                    row("m-2", monday, 3600, BaseExporter::RowType::nonworking, "Sick")};
        const PDFWorksheetLayout sheet = layout(rows, monday, monday);
        const QList<ExportRow> rendered = sheet.makeRenderRows(sheet.mergeRowsPerDay(rows));
        const QList<ExportRow> mine = sumsOf(rendered, QStringLiteral("ID_LOCAL_USER"));
        ASSERT_EQ(mine.size(), 3);
        EXPECT_EQ(mine[0].task, QStringLiteral("Working time"));
        EXPECT_EQ(mine[1].task, QStringLiteral("Expected working time"));
        EXPECT_DOUBLE_EQ(mine[1].duration, expected) << "another member's absence does not count";
        EXPECT_EQ(mine[2].task, QLatin1String(each.label));
        EXPECT_DOUBLE_EQ(mine[2].duration, each.difference);
        const QList<ExportRow> theirs = sumsOf(rendered, QStringLiteral("m-2"));
        ASSERT_EQ(theirs.size(), 4);
        EXPECT_EQ(theirs[1].task, QStringLiteral("Sick"));
        EXPECT_DOUBLE_EQ(theirs[2].duration, expected - 3600);
    }
}

TEST_F(PDFWorksheetTest, DocumentsPerMemberOrOneForAll) {
    setTeam();
    record(design, at(2024, 3, 18, 9), 3600, QStringLiteral("m-2"));
    noted(record(design, at(2024, 3, 19, 9), 1800), QStringLiteral("Kick-off"));
    PDFWorksheetRenderOperation separate(*model, at(2024, 3, 18), at(2024, 3, 22), true, true, true, false,
                                         std::nullopt, ExportPDFSize::A4Landscape, 10, QString(), QString());
    const QList<RenderedPDF> pdfs = render(separate);
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_EQ(pdfs[0].name, QStringLiteral("Ada"));
    EXPECT_EQ(pdfs[1].name, QStringLiteral("Bo"));
    const QString ada = flat(text(pdfs[0].data));
    EXPECT_TRUE(ada.contains(QStringLiteral("Kick-off")));
    EXPECT_TRUE(ada.contains(QStringLiteral("Working time 00:30"))) << ada.toStdString();
    EXPECT_TRUE(info(pdfs[0].data).contains(QStringLiteral("842 x 595 pts")));

    PDFWorksheetRenderOperation empty(*model, at(2024, 4, 1), at(2024, 4, 2), false, false, false, false,
                                      std::nullopt, ExportPDFSize::A4Portrait, 10, QString(), QString());
    const QList<RenderedPDF> none = render(empty);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(pages(none[0].data), 1);
    EXPECT_TRUE(flat(text(none[0].data)).contains(QStringLiteral("Work Sheet")));
}
