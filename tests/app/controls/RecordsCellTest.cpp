#include "app/Classes/controls/RecordsCell.h"

#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/RecordRowStyle.h"

#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Type = RecordCellConfiguration::CellType;

RecordCellConfiguration column(Type type, double width, double ratio, qint64 tag,
                               Qt::Alignment alignment = Qt::AlignLeft) {
    return {type, width, width, ratio, alignment, tag};
}

// Colours compared with room for antialiasing.
bool near(QColor actual, QColor expected, int tolerance = 24) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

std::string describe(QColor color) {
    return color.name(QColor::HexArgb).toStdString();
}

const QColor kCard(0xEE, 0xEE, 0xEE);
const QColor kDot(0xE0, 0x80, 0x10);

} // namespace

// A 400 × 50 row: main column of ratio 0.7, a 26-point state column, a note column of
// ratio 1.0 and a 100-point duration column.
class RecordsCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        cell.resize(400, RecordsCell::rowHeight);
        cell.setCellColor(kCard);
        cell.setCellConfigurations(layout);
    }

    QImage rendered() { return cell.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    QPoint centreOf(QWidget* view) { return view->mapTo(&cell, view->rect().center()); }

    QList<RecordCellConfiguration> layout = {column(Type::double_, 0, 0.7, 1), column(Type::state, 26, 0, 8),
                                             column(Type::multiline, 0, 1.0, 4),
                                             column(Type::singleBig, 100, 0, 32, Qt::AlignRight)};
    RecordsCell cell;
};

TEST_F(RecordsCellTest, columnsAreMadeByKindAndRebuiltOnlyWhenKindsOrTagsChange) {
    ASSERT_EQ(cell.cellViews().size(), 4);
    EXPECT_NE(dynamic_cast<RecordsCellDoubleView*>(cell.cellViews()[0]), nullptr);
    EXPECT_NE(dynamic_cast<RecordsCellStateView*>(cell.cellViews()[1]), nullptr);
    EXPECT_NE(dynamic_cast<RecordsCellMultilineView*>(cell.cellViews()[2]), nullptr);
    EXPECT_NE(dynamic_cast<RecordsCellSingleView*>(cell.cellViews()[3]), nullptr);
    const QList<RecordsCellView*> made = cell.cellViews();
    const QPointer<RecordsCellView> first = made[0];

    // Other widths and ratios alone keep the views, and their old sizes.
    QList<RecordCellConfiguration> wider = layout;
    wider[1].maxWidth = wider[1].minWidth = 40;
    wider[2].widthRatio = 3;
    cell.setCellConfigurations(wider);
    EXPECT_EQ(cell.cellViews(), made);
    EXPECT_EQ(cell.cellViews()[1]->width(), 26);

    QList<RecordCellConfiguration> retagged = layout;
    retagged[3].tag = 64;
    cell.setCellConfigurations(retagged);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(cell.columnView(64), cell.cellViews()[3]);
    EXPECT_EQ(cell.columnView(32), nullptr);

    cell.setCellConfigurations(std::nullopt);
    EXPECT_TRUE(cell.cellViews().isEmpty());
    EXPECT_EQ(cell.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{cell.progressView()});
}

TEST_F(RecordsCellTest, fixedColumnsKeepTheirWidthAndTheOthersShareTheRestByRatio) {
    const QList<RecordsCellView*> views = cell.cellViews();
    // 400 less 12 + 12 of insets, 126 fixed and 3 × 8 between the columns.
    const double shared = 400 - 24 - 126 - 24;
    EXPECT_EQ(views[1]->width(), 26);
    EXPECT_EQ(views[3]->width(), 100);
    EXPECT_NEAR(views[0]->width(), shared * 0.7 / 1.7, 1);
    EXPECT_NEAR(views[2]->width(), shared * 1.0 / 1.7, 1);
    EXPECT_EQ(views[0]->x(), 12);
    EXPECT_EQ(views[3]->geometry().right() + 1, 400 - 12);
    EXPECT_EQ(cell.sizeHint(), QSize(24 + 126 + 24, 50));
    for (int i = 1; i < views.size(); ++i)
        EXPECT_GE(views[i]->x(), views[i - 1]->geometry().right());
}

TEST_F(RecordsCellTest, rightToLeftRowsMirrorTheColumnOrder) {
    cell.setLayoutDirection(Qt::RightToLeft);
    const QList<RecordsCellView*> views = cell.cellViews();
    EXPECT_EQ(views[0]->geometry().right() + 1, 400 - 12);
    EXPECT_EQ(views[3]->x(), 12);
    EXPECT_EQ(views[1]->width(), 26);
    // A left-aligned text reads from the right edge, a right-aligned one from the left.
    EXPECT_TRUE(views[0]->label()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(views[3]->label()->alignment() & Qt::AlignLeft);

    cell.setState(kDot, true, 8);
    const QImage image = rendered();
    EXPECT_TRUE(near(image.pixelColor(centreOf(views[1]->stateView())), kDot));
    EXPECT_GT(views[1]->x(), views[2]->x());
}

TEST_F(RecordsCellTest, theBarMovesTheColumnsDown) {
    cell.setAdditionalTopInsets(14);
    cell.setShowProgress(false);
    EXPECT_EQ(cell.columnArea(), QRect(12, 14, 376, 36));
    EXPECT_TRUE(cell.progressView()->isHidden());

    cell.setShowProgress(true);
    EXPECT_FALSE(cell.progressView()->isHidden());
    EXPECT_EQ(cell.progressView()->geometry(), QRect(12, 3, 376, 3));
    // 2 points under the bar, down to the card's bottom edge.
    EXPECT_EQ(cell.columnArea(), QRect(12, 8, 376, 42));
    for (RecordsCellView* view : cell.cellViews()) {
        EXPECT_GE(view->y(), 8);
        EXPECT_LE(view->geometry().bottom() + 1, 50);
    }
}

TEST_F(RecordsCellTest, settersFindTheFirstColumnOfTheirTagAndIgnoreUnknownTags) {
    QList<RecordCellConfiguration> twice = layout;
    twice.append(column(Type::single, 0, 1, 1));
    cell.setCellConfigurations(twice);
    cell.setText(QStringLiteral("Design"), Qt::black, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 1);
    EXPECT_EQ(cell.cellViews()[0]->label()->text(), QStringLiteral("Design"));
    EXPECT_EQ(cell.cellViews()[4]->label()->text(), QString());

    cell.setText(QStringLiteral("x"), Qt::black, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2);
    cell.setTextButton(QStringLiteral("x"), Qt::black, QStringLiteral("+1:00"), Qt::red, 32, {});
    cell.setState(Qt::red, true, 64);
    for (RecordsCellView* view : cell.cellViews())
        EXPECT_NE(view->label()->text(), QStringLiteral("x"));

    cell.setCellConfigurations(std::nullopt);
    cell.setText(QStringLiteral("x"), Qt::black, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1);
}

TEST_F(RecordsCellTest, aSmallDoubleColumnWithoutSublabelShowsItsTitleWhole) {
    cell.setText(QStringLiteral("Day 1/2"), Qt::black, std::nullopt, QString(), Qt::gray, std::nullopt, 1);
    RecordsCellView* main = cell.columnView(1);
    ASSERT_TRUE(main->sublabel()->isHidden());
    const QRect title = main->label()->geometry();
    EXPECT_GE(title.top(), 0);
    EXPECT_LE(title.bottom(), main->height() - 1);
    EXPECT_GE(title.height(), main->contentHeight());
}

TEST_F(RecordsCellTest, iconsAndSublabelsFollowTheirTexts) {
    const QString icon = QStringLiteral("CellNonBillableIconTemplate");
    const struct {
        const char* sentence;
        std::optional<QColor> color;
        QString icon;
        bool styled;
    } cases[] = {
        {"a text, a colour and a known icon show the icon", QColor(Qt::black), icon, true},
        {"without a colour the icon is left out", std::nullopt, icon, false},
        {"an icon without an image leaves the plain text", QColor(Qt::black), QStringLiteral("NoSuchIcon"),
         false},
    };
    RecordsCellView* main = cell.columnView(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        cell.setText(QStringLiteral("Design"), c.color, c.icon, std::nullopt, std::nullopt, std::nullopt, 1);
        EXPECT_EQ(main->label()->hasAttributedText(), c.styled);
        EXPECT_TRUE(main->label()->text().startsWith(QStringLiteral("Design")));
    }

    cell.setText(QStringLiteral("Design"), Qt::black, std::nullopt, QString(), Qt::gray, std::nullopt, 1);
    EXPECT_TRUE(main->sublabel()->isHidden());
    cell.setText(QStringLiteral("Design"), Qt::black, std::nullopt, std::nullopt, Qt::gray, std::nullopt, 1);
    EXPECT_FALSE(main->sublabel()->isHidden());
    EXPECT_EQ(main->sublabel()->text(), QString());
    cell.setText(QStringLiteral("Design"), Qt::black, std::nullopt, QStringLiteral("Site"), Qt::gray,
                 QStringLiteral("CellTeamIconTemplate"), 1);
    EXPECT_TRUE(main->sublabel()->hasAttributedText());
}

TEST_F(RecordsCellTest, aMultilineColumnShowsEachLineAndAnImageColumnOnlyAnImageThatExists) {
    layout = {column(Type::multiline, 70, 0, 16, Qt::AlignRight), column(Type::image, 28, 1.0, 8)};
    cell.setCellConfigurations(layout);
    cell.setText(QStringLiteral("8:00 AM\n9:30 AM"), Qt::black, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt, 16);
    const QImage image = rendered();
    const QRect times = cell.columnView(16)->geometry();
    auto darkRows = [&image](const QRect& area) {
        QList<int> rows;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y).lightness() < 100) {
                    rows.append(y);
                    break;
                }
            }
        }
        return rows;
    };
    const QList<int> inked = darkRows(times);
    ASSERT_FALSE(inked.isEmpty());
    // Two lines: ink above and below the column's middle, with blank rows between them.
    const int middle = times.center().y();
    EXPECT_LT(inked.first(), middle);
    EXPECT_GT(inked.last(), middle);
    EXPECT_LT(inked.size(), inked.last() - inked.first() + 1);

    RecordsCellView* picture = cell.columnView(8);
    cell.setImage(QStringLiteral("NoSuchImage"), 8);
    EXPECT_TRUE(picture->image().isNull());
    EXPECT_TRUE(darkRows(picture->geometry()).isEmpty());
    cell.setImage(QStringLiteral("InfoIcon"), 8);
    EXPECT_FALSE(picture->image().isNull());
    EXPECT_FALSE(picture->imageView()->geometry().isEmpty());
}

TEST_F(RecordsCellTest, theButtonShowsOnlyWithTitleAndColourAndRunsItsHandler) {
    layout[3] = column(Type::textButton, 100, 0, 32, Qt::AlignRight);
    cell.setCellConfigurations(layout);
    auto* total = dynamic_cast<RecordsCellTextButtonView*>(cell.columnView(32));
    ASSERT_NE(total, nullptr);
    int clicks = 0;
    cell.setTextButton(QStringLiteral("8:30"), Qt::black, QStringLiteral("+0:30"), Qt::red, 32,
                       [&clicks](RoundedButton*) { ++clicks; });
    EXPECT_FALSE(total->button()->isHidden());
    EXPECT_EQ(total->button()->title(), QStringLiteral("+0:30"));
    total->buttonTouched();
    EXPECT_EQ(clicks, 1);

    cell.setTextButton(QStringLiteral("8:30"), Qt::black, QStringLiteral("+0:30"), std::nullopt, 32,
                       [&clicks](RoundedButton*) { ++clicks; });
    EXPECT_TRUE(total->button()->isHidden());
    total->buttonTouched();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(total->label()->text(), QStringLiteral("8:30"));
}

TEST_F(RecordsCellTest, theStateMarkIsADiscWhenFilledAndARingOtherwise) {
    RecordsCellRoundStateView* mark = cell.columnView(8)->stateView();
    const QPoint centre = centreOf(mark);
    // The ring's 2-point stroke runs 4.5 to 6.5 points from the mark's middle.
    const QPoint onRing = centre + QPoint(0, -5);

    cell.setState(kDot, false, 8);
    QImage image = rendered();
    EXPECT_TRUE(near(image.pixelColor(centre), kCard)) << describe(image.pixelColor(centre));
    EXPECT_TRUE(near(image.pixelColor(onRing), kDot, 60)) << describe(image.pixelColor(onRing));

    cell.setState(kDot, true, 8);
    image = rendered();
    EXPECT_TRUE(near(image.pixelColor(centre), kDot)) << describe(image.pixelColor(centre));

    cell.setState(Qt::transparent, true, 8);
    image = rendered();
    EXPECT_TRUE(near(image.pixelColor(centre), kCard)) << describe(image.pixelColor(centre));
}

TEST_F(RecordsCellTest, theBarFillsItsShareFromTheLeadingEdge) {
    const QColor filled(0x20, 0x60, 0xC0);
    const QColor empty(0xB0, 0xB0, 0xB0);
    cell.setProgressColor(filled);
    cell.setEmptyProgressColor(empty);
    cell.setShowProgress(true);
    const struct {
        double progress;
        Qt::LayoutDirection direction;
        QColor left;
        QColor right;
    } cases[] = {
        {0, Qt::LeftToRight, empty, empty},
        {0.5, Qt::LeftToRight, filled, empty},
        {1, Qt::LeftToRight, filled, filled},
        {0.5, Qt::RightToLeft, empty, filled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.progress << " " << int(c.direction));
        cell.setLayoutDirection(c.direction);
        cell.setProgress(c.progress);
        const QImage image = rendered();
        EXPECT_TRUE(near(image.pixelColor(100, 4), c.left)) << describe(image.pixelColor(100, 4));
        EXPECT_TRUE(near(image.pixelColor(300, 4), c.right)) << describe(image.pixelColor(300, 4));
    }
    cell.setShowProgress(false);
    EXPECT_TRUE(near(rendered().pixelColor(100, 4), kCard));
}

TEST_F(RecordsCellTest, theCardShowsItsColourHatchingAndHighlight) {
    const QColor border(0x10, 0x40, 0xF0);
    const QImage plain = rendered();
    cell.setHighlightColor(Qt::transparent);
    cell.setHighlighted(true);
    EXPECT_EQ(rendered(), plain);
    cell.setHighlightColor(border);
    cell.update();
    EXPECT_TRUE(near(rendered().pixelColor(200, 0), border, 60)) << describe(rendered().pixelColor(200, 0));
    cell.setHighlighted(false);
    EXPECT_TRUE(near(rendered().pixelColor(200, 25), kCard));

    cell.setCellConfigurations(std::nullopt);
    cell.setArchivedColor(QColor(Qt::black));
    const QImage hatched = rendered();
    int dark = 0;
    for (int x = 150; x < 250; ++x)
        dark += hatched.pixelColor(x, 25).lightness() < 128;
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, 60);
}

TEST(RecordCellConfigurationTest, cellTypesHaveTheirRawValues) {
    EXPECT_EQ(RecordCellConfiguration::cellTypeFromRawValue(4), Type::multiline);
    EXPECT_EQ(RecordCellConfiguration::cellTypeFromRawValue(5), Type::multilineBig);
    EXPECT_EQ(RecordCellConfiguration::cellTypeFromRawValue(8), Type::image);
    EXPECT_EQ(RecordCellConfiguration::cellTypeFromRawValue(9), std::nullopt);
    EXPECT_EQ(RecordCellConfiguration::cellTypeFromRawValue(-1), std::nullopt);
}
