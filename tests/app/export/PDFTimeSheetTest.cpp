#include "ExportPDFFixture.h"

#include "app/Classes/export/pdf/PDFTimeSheetLayout.h"
#include "app/Classes/export/pdf/PDFTimesheetRenderOperation.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/ATaskRecord.h"

#include <QtCore/QRectF>
#include <QtCore/QXmlStreamReader>

#include <algorithm>

class PDFTimeSheetTest : public ExportPDFFixture {
protected:
    QList<RenderedPDF> timeSheet(const QList<ATaskRecord*>& records, ExportPDFGrouping grouping,
                                 qint64 columns = ExportPDFColumns::defaultColumns, bool taskSums = false,
                                 bool oneFile = true, int fontSize = 10) {
        QStringList ids;
        for (ATaskRecord* record : records)
            ids.append(record->uniqueID());
        PDFTimesheetRenderOperation operation(
            *model, ids, BaseExporter::ClusterOption::none, grouping, ExportPDFColumns{columns}, taskSums,
            oneFile, ExportPDFSize::A4Portrait, fontSize, at(2024, 1, 1), at(2025, 12, 31),
            QStringLiteral("ACME Ltd."), QStringLiteral("Thank you"));
        return render(operation);
    }
};

TEST_F(PDFTimeSheetTest, ColumnsFollowTheGroupingAndTheClustering) {
    struct Case {
        ExportPDFGrouping grouping;
        BaseExporter::ClusterOption cluster;
        qint64 columns;
    };
    for (const Case& each : {Case{ExportPDFGrouping::projectTime, BaseExporter::ClusterOption::none, 223},
                             Case{ExportPDFGrouping::projectTasks, BaseExporter::ClusterOption::none, 215},
                             Case{ExportPDFGrouping::month, BaseExporter::ClusterOption::none, 1247},
                             Case{ExportPDFGrouping::week, BaseExporter::ClusterOption::none, 1247},
                             Case{ExportPDFGrouping::day, BaseExporter::ClusterOption::none, 1244},
                             Case{ExportPDFGrouping::day, BaseExporter::ClusterOption::taskDay, 1240}}) {
        BaseExporter::ExportRow timed;
        EXPECT_EQ(
            PDFTimeSheetLayout::adjustedColumns(ExportPDFColumns{1245}, each.grouping, each.cluster, {timed})
                .rawValue,
            each.columns)
            << int(each.grouping);
    }
    BaseExporter::ExportRow clustered;
    clustered.clustered = true;
    EXPECT_EQ(PDFTimeSheetLayout::adjustedColumns(ExportPDFColumns{1245}, ExportPDFGrouping::month,
                                                  BaseExporter::ClusterOption::none, {clustered})
                  .rawValue,
              1243);
}

TEST_F(PDFTimeSheetTest, GroupTotalsAndTheTotalLineAddUpTheirRows) {
    const QList<ATaskRecord*> records{record(design, at(2024, 3, 5, 9), 7200),
                                      record(design, at(2024, 1, 10, 9), 3600),
                                      record(design, at(2024, 3, 6, 9), 1800)};
    const QList<RenderedPDF> pdfs = timeSheet(records, ExportPDFGrouping::month);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(pdfs[0].name, QStringLiteral("Time Sheet"));
    const QString printed = flat(text(pdfs[0].data));
    const qsizetype january = printed.indexOf(QStringLiteral("January 2024"));
    const qsizetype march = printed.indexOf(QStringLiteral("March 2024"));
    ASSERT_GE(january, 0) << printed.toStdString();
    EXPECT_GT(march, january);
    // March's two rows, then its total; the document's total below the table.
    const qsizetype marchTotal = printed.indexOf(QStringLiteral("02:30"), march);
    EXPECT_GT(marchTotal, printed.indexOf(QStringLiteral("00:30"), march));
    EXPECT_TRUE(printed.contains(QStringLiteral("Total: 03:30, €350.00"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("ACME Ltd.")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Thank you")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(PDFTimeSheetTest, WeekGroupsKeepTheirYearAndFollowTheCalendar) {
    const QList<ATaskRecord*> records{record(design, at(2025, 3, 4, 9), 3600),
                                      record(design, at(2024, 3, 5, 9), 600),
                                      record(design, at(2024, 12, 18, 9), 1200)};
    const QString printed = flat(text(timeSheet(records, ExportPDFGrouping::week).value(0).data));
    const qsizetype first = printed.indexOf(QStringLiteral("March, CW 10"));
    const qsizetype december = printed.indexOf(QStringLiteral("December, CW 51"));
    const qsizetype second = printed.indexOf(QStringLiteral("March, CW 10"), first + 1);
    ASSERT_GE(first, 0) << printed.toStdString();
    EXPECT_GT(december, first);
    EXPECT_GT(second, december) << "the same week number of another year is a group of its own";
    // Each group totals its own row alone.
    EXPECT_GT(printed.indexOf(QStringLiteral("01:00"), second), second);
}

TEST_F(PDFTimeSheetTest, ProjectsMakeDocumentsAndTheLastCarriesTheGrandTotal) {
    Project* alpha = project(QStringLiteral("Alpha"));
    TimedTask* build = task(QStringLiteral("Build"), alpha);
    const QList<RenderedPDF> pdfs =
        timeSheet({record(design, at(2024, 3, 5, 9), 3600), record(build, at(2024, 3, 6, 9), 1800),
                   item(at(2024, 3, 7, 9))},
                  ExportPDFGrouping::projectTime);
    ASSERT_EQ(pdfs.size(), 2);
    EXPECT_EQ(pdfs[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(pdfs[1].name, QStringLiteral("Web"));
    const QString alphaText = flat(text(pdfs[0].data));
    const QString webText = flat(text(pdfs[1].data));
    EXPECT_TRUE(alphaText.contains(QStringLiteral("Project"))) << "a project without category";
    EXPECT_FALSE(alphaText.contains(QStringLiteral("Grand total")));
    EXPECT_TRUE(webText.contains(QStringLiteral("Office")));
    EXPECT_TRUE(webText.contains(QStringLiteral("Grand total: 01:30"))) << webText.toStdString();
    // The fixed-rate row names its task under the expense column.
    EXPECT_TRUE(webText.contains(QStringLiteral("Expense")));
    EXPECT_GE(webText.count(QStringLiteral("Prints")), 2);
}

TEST_F(PDFTimeSheetTest, RowsTooTallForAnEmptyPageStillEnd) {
    QStringList words;
    for (int i = 0; i < 12000; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    const QString hugeNote = words.join(QLatin1Char(' ')) + QStringLiteral(" שלום 😀 \x01\x07 tail");
    const QString unbroken = QStringLiteral("x").repeated(30000);
    Project* long_ = project(QStringLiteral("N").repeated(5000));
    TimedTask* onLong = task(QStringLiteral("Long"), long_);
    const QList<ATaskRecord*> records{noted(record(design, at(2024, 3, 5, 9), 3600), hugeNote),
                                      noted(record(design, at(2024, 3, 6, 9), 3600), unbroken),
                                      record(onLong, at(2024, 3, 7, 9), 600)};
    const qint64 columns = ExportPDFColumns::defaultColumns | ExportPDFColumns::notes;
    const QList<RenderedPDF> pdfs = timeSheet(records, ExportPDFGrouping::projectTime, columns);
    ASSERT_EQ(pdfs.size(), 2);
    const int notePages = pages(pdfs[1].data);
    EXPECT_GT(notePages, 3);
    const QString printed = flat(text(pdfs[1].data));
    EXPECT_TRUE(printed.contains(QStringLiteral("word0 ")));
    EXPECT_TRUE(printed.contains(QStringLiteral("word11999")));
    EXPECT_TRUE(printed.contains(QStringLiteral("tail")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Total: 02:00")));
    EXPECT_GE(pages(pdfs[0].data), 1) << "a title taller than the page still gives a document";
}

// Every line each page prints, where it stands and which fonts the document embeds, as
// poppler reads them: the same pages, page breaks, texts and places whatever the document's
// bytes.
class PDFTimeSheetPagesTest : public PDFTimeSheetTest {
protected:
    QString printedLines(const QByteArray& pdf) {
        QXmlStreamReader reader(tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout")}, pdf));
        QString result;
        QStringList words;
        QString place;
        int page = 0;
        auto coordinate = [&](const char* name) {
            return QString::number(reader.attributes().value(QLatin1String(name)).toDouble(), 'f', 2);
        };
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("page")) {
                result += QStringLiteral("page %1\n").arg(++page);
            } else if (reader.isStartElement() && reader.name() == QLatin1String("line")) {
                place = QStringList{coordinate("xMin"), coordinate("yMin"), coordinate("xMax"),
                                    coordinate("yMax")}
                            .join(QLatin1Char(' '));
                words.clear();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("word")) {
                words.append(reader.readElementText());
            } else if (reader.isEndElement() && reader.name() == QLatin1String("line")) {
                result += place + QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char('\n');
            }
        }
        if (reader.hasError())
            ADD_FAILURE() << "pdftotext: " << reader.errorString().toStdString();
        return result;
    }
    QString fonts(const QByteArray& pdf) {
        QProcess process;
        process.start(QStringLiteral("pdffonts"), {written(pdf, QStringLiteral("fonts.pdf"))});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            ADD_FAILURE() << "pdffonts: " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

// The expected file is what this time sheet printed when it was recorded: long names that
// wrap, a right-to-left task name, notes, a day's group over seven pages with its task sums
// and totals, and the document's total on the last page.
TEST_F(PDFTimeSheetPagesTest, PagesKeepTheirBreaksTextsPlacesAndFonts) {
    Project* library =
        project(QStringLiteral("Refurbishment of the north wing of the regional library"), office);
    TimedTask* shelving =
        task(QStringLiteral("Planning the shelving, the reading desks and the lighting"), library);
    TimedTask* hebrew = task(QStringLiteral("תכנון האולם הראשי"), library);
    QList<ATaskRecord*> records;
    // Sixty records on one day, two tasks in turn: the day's group runs over pages.
    for (int i = 0; i < 60; ++i) {
        TimedTaskRecord* made = record(i % 2 ? hebrew : shelving, at(2024, 3, 5, 7, 0).addSecs(i * 600), 540);
        if (i % 7 == 0)
            noted(made,
                  QStringLiteral("Measured the room %1 and wrote down what the shelves along its walls need, "
                                 "with the doors and windows left free")
                      .arg(i));
        records.append(made);
    }
    for (int i = 0; i < 3; ++i)
        records.append(record(design, at(2024, 3, 6, 9 + i), 1800));
    const qint64 columns = ExportPDFColumns::defaultColumns | ExportPDFColumns::notes;
    const QList<RenderedPDF> pdfs = timeSheet(records, ExportPDFGrouping::day, columns, true);
    ASSERT_EQ(pdfs.size(), 1);
    QFile expected(QStringLiteral(":/tests/export/TimeSheetPages.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QStringList want = QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'));
    const QStringList got = (printedLines(pdfs[0].data) + fonts(pdfs[0].data)).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
        ASSERT_EQ(got.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;
}

// A month of ten-hour days on each of two projects in the large font, with both duration
// columns: the grand total at the left and the total at the right are both long.
TEST_F(PDFTimeSheetTest, TheGrandTotalAndTheTotalOfTheLastPageDoNotOverlap) {
    Project* alpha = project(QStringLiteral("Alpha"));
    TimedTask* build = task(QStringLiteral("Build"), alpha);
    QList<ATaskRecord*> records;
    for (int day = 1; day <= 12; ++day) {
        records.append(record(design, at(2024, 3, day, 8), 36000));
        records.append(record(build, at(2024, 3, day, 8), 36000));
    }
    const qint64 columns = ExportPDFColumns::defaultColumns | ExportPDFColumns::durationDecimal;
    const QList<RenderedPDF> pdfs =
        timeSheet(records, ExportPDFGrouping::projectTime, columns, false, true, 12);
    ASSERT_EQ(pdfs.size(), 2);
    // Every word of the document's last page with its box.
    QList<std::pair<QString, QRectF>> words;
    QXmlStreamReader reader(tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, pdfs[1].data));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("page")) {
            words.clear();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("word")) {
            const QXmlStreamAttributes place = reader.attributes();
            const auto edge = [&place](const char* name) {
                return place.value(QLatin1String(name)).toDouble();
            };
            const QRectF box(QPointF(edge("xMin"), edge("yMin")), QPointF(edge("xMax"), edge("yMax")));
            words.append({reader.readElementText(), box});
        }
    }
    const auto grand = std::find_if(words.cbegin(), words.cend(),
                                    [](const auto& word) { return word.first == QLatin1String("Grand"); });
    ASSERT_NE(grand, words.cend());
    QStringList line;
    for (const auto& [text, box] : std::as_const(words)) {
        if (box.top() != grand->second.top())
            continue;
        line.append(text);
        for (const auto& [otherText, otherBox] : std::as_const(words)) {
            if (otherBox != box)
                EXPECT_FALSE(otherBox.intersects(box))
                    << otherText.toStdString() << " is printed over " << text.toStdString();
        }
    }
    const QString printed = line.join(QLatin1Char(' '));
    EXPECT_TRUE(printed.contains(QStringLiteral("Grand total: 240:00, 240 h, €24,000.00")))
        << printed.toStdString();
}

// Exported a moment after a record was made and another one changed, before their own save:
// the sheet is read from the store, and has both as they are now.
TEST_F(PDFTimeSheetTest, TheExporterPrintsRecordsChangedAMomentAgo) {
    ATaskRecord* changed = record(design, at(2024, 3, 5, 9), 3600);
    ASSERT_TRUE(view->save());
    changed->setValue(QStringLiteral("note"), QStringLiteral("Revised"));
    ATaskRecord* made = record(design, at(2024, 3, 6, 9), 1800);
    model->coreDataCoordinator().save(1.0);

    PDFExporter exporter(environment());
    auto operation = std::make_shared<PDFTimesheetRenderOperation>(
        *model, QStringList{changed->uniqueID(), made->uniqueID()}, BaseExporter::ClusterOption::none,
        ExportPDFGrouping::month,
        ExportPDFColumns{ExportPDFColumns::defaultColumns | ExportPDFColumns::notes}, false, true,
        ExportPDFSize::A4Portrait, 10, at(2024, 1, 1), at(2025, 12, 31), QString(), QString());
    bool done = false;
    exporter.exportPDF(operation, [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 30000));
    ASSERT_EQ(exporter.pdfs().size(), 1);
    const QString printed = flat(text(exporter.pdfs().first().data));
    EXPECT_TRUE(printed.contains(QStringLiteral("Revised"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Total: 01:30"))) << printed.toStdString();
}

// The sheet's reader checks a row by its rate times its quantity: both keep the digits they
// were typed with, where money would round them to the currency's cents.
TEST_F(PDFTimeSheetTest, ARateAndAQuantityMultiplyToTheRowsSum) {
    TestSupport::LocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
    car->setValue(QStringLiteral("kilometerRate"), 0.655 / 1.609344);
    prints->setValue(QStringLiteral("fixedRate"), 12.495);
    prints->setValue(QStringLiteral("quantity"), 1.125);
    const QList<ATaskRecord*> records{record(design, at(2024, 3, 5, 9), 3600),
                                      trip(at(2024, 3, 5, 11), 42.5 * 1609.344), item(at(2024, 3, 5, 12))};
    const QString printed = flat(text(timeSheet(records, ExportPDFGrouping::month).value(0).data));
    for (const char* expected : {"€100.00 €100.00", "00:30 €0.655 €27.84 42.5 mi", "1.125 €12.495 €14.06"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
}
