#include "ExportPDFFixture.h"

#include "app/Classes/export/pdf/PDFTable.h"

#include <QtCore/QBuffer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPdfWriter>

#include <numeric>

namespace {

PDFTable::RowData cell(const QString& text, bool multiline = false, Qt::Alignment alignment = Qt::AlignLeft) {
    return {text, alignment, multiline, 0, nullptr};
}

double total(const QList<double>& widths) {
    return std::accumulate(widths.cbegin(), widths.cend(), 0.0);
}

} // namespace

class PDFTableTest : public ExportPDFFixture {
protected:
    PDFGenerator generator{PDFGenerator::PaperSize::A4Portrait, 10, QMarginsF(50, 50, 50, 50)};
    PDFTable table{generator, 0, TextVerticalAlignment::top};
};

TEST_F(PDFTableTest, EveryPaperSizeIsThePagePdfinfoReads) {
    struct Case {
        PDFGenerator::PaperSize size;
        const char* pdfinfo;
    };
    for (const Case& each : {Case{PDFGenerator::PaperSize::A4Portrait, "595 x 842 pts"},
                             Case{PDFGenerator::PaperSize::A4Landscape, "842 x 595 pts"},
                             Case{PDFGenerator::PaperSize::USLetterPortrait, "612 x 792 pts"},
                             Case{PDFGenerator::PaperSize::USLetterLandscape, "792 x 612 pts"}}) {
        PDFGenerator paper(each.size, 10, QMarginsF(50, 50, 50, 50));
        paper.beginDocument();
        paper.beginPage();
        paper.drawText(QPointF(60, 60), QStringLiteral("Hello"), PDFGenerator::Font::regular, Qt::AlignLeft,
                       TextVerticalAlignment::top, 200, Qt::black, false);
        paper.endPage();
        paper.endDocument();
        ASSERT_TRUE(paper.pdfData());
        EXPECT_TRUE(info(*paper.pdfData()).contains(QLatin1String(each.pdfinfo))) << each.pdfinfo;
        EXPECT_EQ(paper.contentArea(), paper.mediaBox().adjusted(50, 50, -50, -50));
    }
    PDFGenerator landscape(PDFGenerator::PaperSize::A4Landscape, 10, QMarginsF(50, 50, 50, 50));
    EXPECT_EQ(landscape.contentArea(), QRectF(50, 50, 742, 495));
}

TEST_F(PDFTableTest, FontsFollowTheBaseSize) {
    struct Case {
        int base;
        double title, header, smallHeader, small;
    };
    for (const Case& each : {Case{8, 14, 11, 10, 7.2}, Case{9, 16, 13, 11, 8.1}, Case{10, 18, 14, 12, 9},
                             Case{12, 22, 17, 14, 10.8}}) {
        const PDFGenerator sized(PDFGenerator::PaperSize::A4Portrait, each.base, QMarginsF());
        EXPECT_DOUBLE_EQ(sized.font(PDFGenerator::Font::pageTitle).pointSizeF(), each.title) << each.base;
        EXPECT_DOUBLE_EQ(sized.font(PDFGenerator::Font::header).pointSizeF(), each.header) << each.base;
        EXPECT_DOUBLE_EQ(sized.font(PDFGenerator::Font::smallHeader).pointSizeF(), each.smallHeader);
        EXPECT_DOUBLE_EQ(sized.font(PDFGenerator::Font::large).pointSizeF(), each.smallHeader);
        EXPECT_DOUBLE_EQ(sized.font(PDFGenerator::Font::regular).pointSizeF(), each.base);
        EXPECT_NEAR(sized.font(PDFGenerator::Font::smallStrong).pointSizeF(), each.small, 1e-9);
        EXPECT_TRUE(sized.font(PDFGenerator::Font::smallStrong).bold());
    }
}

TEST_F(PDFTableTest, ASingleLineIsShortenedInTheMiddleOnlyWhenItDoesNotFit) {
    // The text's own width at the document's resolution, unrounded.
    QBuffer buffer;
    QPdfWriter device(&buffer);
    device.setResolution(72);
    const QFontMetricsF metrics(generator.font(PDFGenerator::Font::regular), &device);
    const QString title = QStringLiteral("Design review of the north wing");
    const double natural = metrics.horizontalAdvance(title);
    const QString variants =
        QStringLiteral("Long variant of the name") + QChar(0x9c) + QStringLiteral("Short");
    struct Case {
        const char* name;
        QString text;
        double maxWidth;
        QString shown;
    };
    const QList<Case> cases{
        {"exactly as wide as its room", title, natural, title},
        {"a 64th of a point too wide", title, natural - 1.0 / 64, {}},
        {"length variants, the long one fits", variants, 400, QStringLiteral("Long variant of the name")},
        {"length variants, only the short one fits", variants,
         metrics.horizontalAdvance(QStringLiteral("Short")), QStringLiteral("Short")}};
    generator.beginDocument();
    for (const Case& each : cases) {
        generator.beginPage();
        generator.drawText(QPointF(60, 60), each.text, PDFGenerator::Font::regular, Qt::AlignLeft,
                           TextVerticalAlignment::top, each.maxWidth, Qt::black, false);
        generator.endPage();
    }
    generator.endDocument();
    ASSERT_TRUE(generator.pdfData());
    const QStringList pages = text(*generator.pdfData()).split(QLatin1Char('\f'));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString printed = pages.value(i).trimmed();
        if (cases[i].shown.isEmpty()) {
            EXPECT_TRUE(printed.contains(QChar(0x2026)) && printed.size() < title.size())
                << cases[i].name << ": " << printed.toStdString();
        } else {
            EXPECT_EQ(printed.toStdString(), cases[i].shown.toStdString()) << cases[i].name;
        }
    }
}

TEST_F(PDFTableTest, SpareWidthIsSharedEquallyAndOnlyMultilineColumnsShrink) {
    table.setDrawableArea(QRectF(50, 50, 495, 700));
    table.rows() = {{{cell("a"), cell("bb"), cell("ccc")}, PDFTable::Row::RowType::row}};
    table.computeColumnWidths();
    QList<double> natural;
    for (const char* text : {"a", "bb", "ccc"})
        natural.append(
            generator.sizeForText(QLatin1String(text), PDFGenerator::Font::regular, 495 * 0.3, false)
                .width());
    const double spare = (495 - 2 * generator.columnSpacing() - total(natural)) / 3;
    ASSERT_EQ(table.columnWidths().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(table.columnWidths()[i], natural[i] + spare, 1e-9);

    // Too wide: the notes column alone gives way, down to 10 points, then all columns lose alike
    // once, none below 10, and the table stays wider than its area.
    const QString wide = QStringLiteral("W").repeated(60);
    table.setDrawableArea(QRectF(50, 50, 300, 700));
    table.rows() = {
        {{cell(wide), cell(wide), cell(wide), cell(wide), cell(QStringLiteral("notes ").repeated(40), true)},
         PDFTable::Row::RowType::row}};
    table.computeColumnWidths();
    const QList<double>& widths = table.columnWidths();
    const double single = generator.sizeForText(wide, PDFGenerator::Font::regular, 90, false).width();
    const double available = 300 - 4 * generator.columnSpacing();
    const double excess = 4 * single + PDFTable::minimumColumnWidth - available;
    ASSERT_EQ(widths.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(widths[i], single - excess / 5, 1e-9);
    EXPECT_DOUBLE_EQ(widths[4], PDFTable::minimumColumnWidth);
    EXPECT_GT(total(widths), available);
}

TEST_F(PDFTableTest, RowsAdvanceByTheirHeightAndOverflowOnlyWhenStrictlyTaller) {
    table.setDrawableArea(QRectF(50, 100, 495, 1000));
    table.rows() = {{{cell("Date"), cell("Sum", false, Qt::AlignRight)}, PDFTable::Row::RowType::header}};
    table.computeColumnWidths();
    table.setCurrentRowPosition(table.drawableArea().topLeft());
    table.layoutRow(table.rows().first());
    const double height =
        generator
            .sizeForText(QStringLiteral("Date"), PDFGenerator::Font::strong, table.columnWidths()[0], false)
            .height();
    const double used = height + generator.rowSpacing();
    EXPECT_DOUBLE_EQ(table.currentRowPosition().y(), 100 + used);
    EXPECT_DOUBLE_EQ(table.currentRowPosition().x(), 50);

    table.layoutRow(PDFTable::Row::empty);
    EXPECT_DOUBLE_EQ(table.currentRowPosition().y(), 100 + used + generator.rowSpacing());

    table.setDrawableArea(QRectF(50, 100, 495, used + generator.rowSpacing()));
    EXPECT_FALSE(table.overflows());
    table.setDrawableArea(QRectF(50, 100, 495, used + generator.rowSpacing() - 1));
    EXPECT_TRUE(table.overflows());
}

TEST_F(PDFTableTest, ARowWithMoreCellsThanColumnsIsCutAndAShortRowSpansTheFirstColumns) {
    table.setDrawableArea(QRectF(50, 50, 495, 700));
    table.rows() = {{{cell("one"), cell("two")}, PDFTable::Row::RowType::row}};
    table.computeColumnWidths();
    table.setCurrentRowPosition(table.drawableArea().topLeft());
    QList<QRectF> margins;
    auto marked = [&margins](const QString& text) {
        PDFTable::RowData data{text, Qt::AlignLeft, false, 4,
                               [&margins](PDFGenerator&, const QRectF& rect) { margins.append(rect); }};
        return data;
    };
    table.layoutRow({marked("a"), marked("b"), marked("c"), marked("d")}, PDFTable::Row::RowType::row);
    EXPECT_EQ(margins.size(), 2) << "cells beyond the columns are left out";

    margins.clear();
    table.layoutRow({marked("wide")}, PDFTable::Row::RowType::row);
    ASSERT_EQ(margins.size(), 1);
    EXPECT_DOUBLE_EQ(margins[0].x(), 50);
}
