#include "ExportPDFFixture.h"

#include "app/Classes/export/pdf/PDFProjectReportLayoutPage.h"
#include "app/Classes/export/pdf/PDFProjectReportRenderOperation.h"

#include <limits>

class PDFProjectReportTest : public ExportPDFFixture {
protected:
    QList<RenderedPDF> report(const QStringList& projectIDs, ExportProjectReportDisplay display,
                              const QDateTime& from = at(2024, 3, 1), const QDateTime& to = at(2024, 3, 31)) {
        PDFProjectReportRenderOperation operation(
            *model, from, to, projectIDs, false, true, display, ExportProjectReportGrouping::billable,
            ExportProjectReportSorting::time, ExportPDFSize::A4Portrait, 10, QString(), QString());
        return render(operation);
    }
};

TEST_F(PDFProjectReportTest, SharesOutsideZeroToOneDrawNothingOrTheWarningRing) {
    struct Case {
        double fraction;
        double drawn;
    };
    for (const Case& each :
         {Case{0.25, 0.25}, Case{1, 1}, Case{2, 2}, Case{-0.5, 0}, Case{0, 0},
          Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{std::numeric_limits<double>::infinity(), 0},
          Case{std::numeric_limits<double>::denorm_min(), 0}})
        EXPECT_DOUBLE_EQ(PDFProjectReportLayoutPage::shareFraction(each.fraction), each.drawn)
            << each.fraction;
}

TEST_F(PDFProjectReportTest, AReportShowsFiguresSectionsAndSubtasksAndADeletedProjectNoPages) {
    design->setValue(QStringLiteral("billable"), true);
    car->setValue(QStringLiteral("billable"), false);
    record(sketch, at(2024, 3, 5, 9), 3600);
    record(design, at(2024, 3, 6, 9), 1800);
    const QList<RenderedPDF> pdfs = report({web->uniqueID(), QStringLiteral("no-such-project")},
                                           ExportProjectReportDisplay::timeAndRevenue);
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_EQ(pdfs[0].name, QStringLiteral("Web"));
    const QString printed = flat(text(pdfs[0].data));
    EXPECT_TRUE(printed.contains(QStringLiteral("Project Report"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Office")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Design: Sketch")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Tasks not billable")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Revenue")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Billable:")));
    EXPECT_TRUE(pdfs[1].name.isEmpty());
    EXPECT_EQ(pages(pdfs[1].data), 0);
}

// The chart's labels are those of the charts on screen. Three months draw a bar per week, each
// labelled with the week number by the locale's week rules, where weeks start on Sunday; a
// week or less draws a bar per day with its weekday, here a week that ends on the day the
// clocks go forward.
TEST_F(PDFProjectReportTest, TheChartLabelsItsBarsAsTheChartsOnScreenDo) {
    const struct {
        const char* sentence;
        QDateTime from;
        QDateTime to;
        QStringList shown;
        QStringList notShown;
    } cases[] = {
        {"three months by week", at(2026, 3, 1), at(2026, 5, 31), {" CW 10 CW 11 ", " CW 23 "}, {" CW 9 "}},
        {"a week by day",
         at(2026, 3, 23),
         at(2026, 3, 29),
         {" 23 Mon 24 Tue 25 Wed 26 Thu 27 Fri 28 Sat 29 Sun "},
         {}},
    };
    record(design, at(2026, 3, 2, 9), 3600);
    record(design, at(2026, 3, 23, 9), 3600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QList<RenderedPDF> pdfs =
            report({web->uniqueID()}, ExportProjectReportDisplay::time, c.from, c.to);
        ASSERT_EQ(pdfs.size(), 1);
        const QString printed = flat(text(pdfs[0].data));
        for (const QString& label : c.shown)
            EXPECT_TRUE(printed.contains(label)) << label.toStdString() << " in " << printed.toStdString();
        for (const QString& label : c.notShown)
            EXPECT_FALSE(printed.contains(label)) << label.toStdString() << " in " << printed.toStdString();
    }
}

// The report over all time reads the tasks' totals; the renderers keep their objects between
// reports, and each report shows the records as they are now.
TEST_F(PDFProjectReportTest, AReportOverAllTimeShowsEachEditAndItsUndoAndRedo) {
    TimedTask* logo = task(QStringLiteral("Logo"), web);
    TimedTaskRecord* entry = record(logo, at(2024, 3, 5, 9), 3600);
    auto printed = [&] {
        PDFProjectReportRenderOperation operation(
            *model, std::nullopt, std::nullopt, {web->uniqueID()}, false, false,
            ExportProjectReportDisplay::time, ExportProjectReportGrouping::none,
            ExportProjectReportSorting::time, ExportPDFSize::A4Portrait, 10, QString(), QString());
        const QList<RenderedPDF> pdfs = render(operation);
        return pdfs.size() == 1 ? flat(text(pdfs[0].data)) : QString();
    };
    const QString first = printed();
    EXPECT_TRUE(first.contains(QStringLiteral("Logo 01:00"))) << first.toStdString();

    const struct {
        const char* step;
        std::function<void()> action;
        const char* shown;
    } steps[] = {
        {"an edited end",
         [&] {
             model->beginUndoGroup(QStringLiteral("Edit"));
             entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 5, 11));
             model->endUndoGroup();
         },
         "Logo 02:00"},
        {"its undo", [&] { model->undo(); }, "Logo 01:00"},
        {"its redo", [&] { model->redo(); }, "Logo 02:00"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.action();
        const QString shown = printed();
        EXPECT_TRUE(shown.contains(QLatin1String(step.shown))) << shown.toStdString();
    }
}
