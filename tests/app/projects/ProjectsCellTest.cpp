#include "app/Classes/projects/ProjectsCell.h"
#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/projects/ProjectProgressCircle.h"
#include "app/Classes/projects/RowStyle.h"

#include "PlinthWidgets/AppearanceMode.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Colours compared with room for antialiasing.
bool near(QColor actual, QColor expected, int tolerance = 24) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

QImage rendered(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

std::string describe(QColor color) {
    return color.name(QColor::HexArgb).toStdString();
}

} // namespace

class ProjectsCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        cell.resize(400, 50);
        cell.setCellColor(QColor(0xCC, 0x22, 0x22));
        cell.setHighlightColor(QColor(0x22, 0x22, 0xCC));
        cell.setIntendationLevel(0);
        cell.setProgress(0, Qt::white, Qt::white, false, 1.0);
    }

    ProjectsCell cell;
};

TEST_F(ProjectsCellTest, CardIsIndented16PointsPerLevel) {
    for (const int level : {0, 1, 2, 3}) {
        cell.setIntendationLevel(level);
        const QImage image = rendered(cell);
        const int edge = level * 16;
        SCOPED_TRACE(level);
        EXPECT_EQ(cell.containerView()->x(), edge);
        EXPECT_TRUE(near(image.pixelColor(edge + 2, 25), cell.cellColor()))
            << describe(image.pixelColor(edge + 2, 25));
        if (level > 0) {
            EXPECT_EQ(image.pixelColor(edge - 2, 25).alpha(), 0);
        }
    }
    // The same level again changes nothing.
    cell.setIntendationLevel(3);
    EXPECT_EQ(cell.containerView()->x(), 48);
}

TEST_F(ProjectsCellTest, ArchivedCardIsHatchedOverItsColour) {
    cell.setCellColor(Qt::white);
    auto darkPixels = [this] {
        const QImage image = rendered(cell);
        int dark = 0;
        for (int x = 200; x < 280; ++x)
            for (int y = 20; y < 30; ++y)
                dark += image.pixelColor(x, y).lightness() < 128;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    cell.setArchivedColor(QColor(Qt::black));
    const int hatched = darkPixels();
    // Stripes, not a fill: some of the card stays white.
    EXPECT_GT(hatched, 40);
    EXPECT_LT(hatched, 80 * 10 / 2);
    cell.setArchivedColor(std::nullopt);
    EXPECT_EQ(darkPixels(), 0);
}

TEST_F(ProjectsCellTest, SelectedCardHasABorderInTheHighlightColour) {
    const QImage plain = rendered(cell);
    EXPECT_TRUE(near(plain.pixelColor(200, 1), cell.cellColor())) << describe(plain.pixelColor(200, 1));
    EXPECT_FALSE(near(plain.pixelColor(200, 0), cell.highlightColor(), 60));
    cell.setHighlighted(true);
    const QImage selected = rendered(cell);
    EXPECT_TRUE(near(selected.pixelColor(200, 0), cell.highlightColor()))
        << describe(selected.pixelColor(200, 0));
    EXPECT_TRUE(near(selected.pixelColor(200, 25), cell.cellColor()));
}

TEST_F(ProjectsCellTest, FiguresMakeRoomForTheRing) {
    cell.setRightPrimary(QStringLiteral("12:30"), Qt::black, QString());
    cell.setRightSecondary(QString(), Qt::black, QString());
    const int cardRight = cell.containerView()->width();
    EXPECT_EQ(cell.rightPrimaryLabel()->geometry().right() + 1, cardRight - cell.contentInsets().right());
    EXPECT_TRUE(cell.rightSecondaryLabel()->isHidden());

    cell.setProgress(0.5, Qt::white, Qt::black, true, 1.0);
    const QRect ring = cell.progressCircle()->geometry();
    EXPECT_EQ(ring.size(), QSize(22, 22));
    EXPECT_EQ(ring.right() + 1, cardRight - cell.contentInsets().right());
    EXPECT_EQ(cell.rightPrimaryLabel()->geometry().right() + 1, ring.left() - ProjectsCell::ringSpacing);
    // The title stops short of the figures.
    cell.setTitle(QStringLiteral("Design"), Qt::black);
    EXPECT_LE(cell.titleLabel()->geometry().right() + 1,
              cell.rightPrimaryLabel()->geometry().left() - ProjectsCell::contentSpacing);
}

TEST_F(ProjectsCellTest, RightToLeftMirrorsTheCardAndItsColumns) {
    cell.setLayoutDirection(Qt::RightToLeft);
    cell.setIntendationLevel(1);
    cell.setTitle(QStringLiteral("Design"), Qt::black);
    cell.setRightPrimary(QStringLiteral("12:30"), Qt::black, QString());
    cell.setProgress(0.5, Qt::white, Qt::black, true, 1.0);

    // Indented from the right, the button at the right edge and the ring at the left one.
    EXPECT_EQ(cell.containerView()->geometry(), QRect(0, 0, 400 - 16, 50));
    const int cardWidth = cell.containerView()->width();
    const QMargins insets = cell.contentInsets();
    EXPECT_EQ(cell.leftActionButton()->geometry().right() + 1, cardWidth - insets.left());
    EXPECT_EQ(cell.progressCircle()->geometry().left(), insets.right());
    // Reading from the right: button, title, then the figures before the ring.
    EXPECT_LE(cell.titleLabel()->geometry().right() + 1,
              cell.leftActionButton()->geometry().left() - ProjectsCell::contentSpacing);
    EXPECT_GE(cell.titleLabel()->geometry().left(),
              cell.rightPrimaryLabel()->geometry().right() + 1 + ProjectsCell::contentSpacing);
    EXPECT_EQ(cell.rightPrimaryLabel()->geometry().left(),
              cell.progressCircle()->geometry().right() + 1 + ProjectsCell::ringSpacing);
}

// A title with icons, or a category's underlined one, is styled text: it starts at the leading
// edge as a plain title does, in both directions.
TEST_F(ProjectsCellTest, TitlesStartAtTheLeadingEdgeWithOrWithoutStyle) {
    // The span of the title's red ink, in the label's coordinates.
    auto inked = [this] {
        const QImage image = rendered(*cell.titleLabel());
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left, right};
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const bool styled : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "right to left " << (direction == Qt::RightToLeft) << ", styled " << styled);
            // As the program's -reverse does: the painter of a grab takes the application's direction.
            QApplication::setLayoutDirection(direction);
            cell.setTitleIconNames(styled ? QStringList{QStringLiteral("CellNoteIconTemplate")}
                                          : QStringList{});
            cell.setTitle(QStringLiteral("Design"), QColor(0xE0, 0x10, 0x10));
            const auto [left, right] = inked();
            const int width = cell.titleLabel()->width();
            ASSERT_LE(left, right);
            if (direction == Qt::LeftToRight) {
                EXPECT_LT(left, 8);
                EXPECT_LT(right, width / 2);
            } else {
                EXPECT_GT(left, width / 2);
                EXPECT_GT(right, width - 8);
            }
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ProjectsCellTest, EmptySubtitleHidesItAndCentresTheTitle) {
    cell.setTitle(QStringLiteral("Design"), Qt::black);
    cell.setSubtitle(QStringLiteral("2 h left"), Qt::gray);
    EXPECT_FALSE(cell.subtitleLabel()->isHidden());
    EXPECT_LT(cell.titleLabel()->geometry().center().y(), 25);
    cell.setSubtitle(QString(), Qt::gray);
    EXPECT_TRUE(cell.subtitleLabel()->isHidden());
    EXPECT_NEAR(cell.titleLabel()->geometry().center().y(), 25, 1);
}

TEST_F(ProjectsCellTest, IconsFollowTheTitleAndPrecedeTheFigure) {
    cell.setTitleIconNames({QStringLiteral("CellTeamIconTemplate"), QStringLiteral("CellNoteIconTemplate")});
    cell.setTitle(QStringLiteral("Web"), Qt::black);
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("Web \uFFFC \uFFFC"));
    cell.setRightPrimaryIconNames({QStringLiteral("RecurringIconTemplate")});
    cell.setRightPrimary(QStringLiteral("3:00"), Qt::black, QStringLiteral("planned"));
    EXPECT_EQ(cell.rightPrimaryLabel()->text(), QStringLiteral("\uFFFC 3:00"));
    EXPECT_EQ(cell.rightPrimaryLabel()->toolTip(), QStringLiteral("planned"));
    // Lists take effect at the next text only.
    cell.setTitleIconNames({});
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("Web \uFFFC \uFFFC"));
    cell.setTitle(QStringLiteral("Web"), Qt::black);
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("Web"));
}

TEST(ProjectsCategoryCellTest, SelectedTitleIsUnderlined) {
    ProjectsCategoryCell cell;
    cell.resize(400, 50);
    cell.setTitle(QStringLiteral("Clients"), Qt::black);
    EXPECT_FALSE(cell.titleLabel()->hasAttributedText());
    cell.setHighlighted(true);
    ASSERT_TRUE(cell.titleLabel()->hasAttributedText());
    EXPECT_TRUE(cell.titleLabel()->attributedText()->formatAt(0).fontUnderline());
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("Clients"));
    cell.setHighlighted(false);
    EXPECT_FALSE(cell.titleLabel()->hasAttributedText());
    // The button sits 4 points below the card's centre.
    EXPECT_EQ(cell.leftActionButton()->y() + ProjectsCell::buttonSize / 2, 25 + 4);
}

class ProjectProgressCircleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ring.resize(44, 44);
        ring.setColor(QColor(0x20, 0xA0, 0x20));
        ring.setEmptyColor(QColor(0x40, 0x40, 0x40));
    }
    // The colour on the middle of the ring's line at an angle clockwise from 12 o'clock.
    QColor at(const QImage& image, double degrees) const {
        const double radians = degrees * std::numbers::pi / 180;
        const double r = ring.radius();
        return image.pixelColor(int(std::floor(22 + r * std::sin(radians))),
                                int(std::floor(22 - r * std::cos(radians))));
    }

    ProjectProgressCircle ring;
};

TEST_F(ProjectProgressCircleTest, ArcsFromTwelveOClockClockwise) {
    const QColor reached = ring.color();
    const QColor empty = ring.emptyColor();
    const QColor warning = NamedColors::named(QStringLiteral("cellWarningColor"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double progress;
        // The colours at 45°, 135°, 225° and 315°.
        QColor quadrants[4];
    } cases[] = {
        {0.25, {reached, empty, empty, empty}},
        {0.5, {reached, reached, empty, empty}},
        {1, {reached, reached, reached, reached}},
        {2, {reached, reached, warning, warning}},
        {4, {reached, warning, warning, warning}},
        {0, {empty, empty, empty, empty}},
        {-0.5, {empty, empty, empty, empty}},
        {nan, {empty, empty, empty, empty}},
        {std::numeric_limits<double>::infinity(), {empty, empty, empty, empty}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        ring.setProgress(c.progress);
        const QImage image = rendered(ring);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const QColor actual = at(image, 45 + 90 * quadrant);
            EXPECT_TRUE(near(actual, c.quadrants[quadrant])) << quadrant << " " << describe(actual);
        }
    }
}

TEST_F(ProjectProgressCircleTest, SizeModifierScalesRadiusAndLine) {
    ring.resize(22, 22);
    EXPECT_DOUBLE_EQ(ring.radius(), 9);
    EXPECT_DOUBLE_EQ(ring.lineWidth(), 4);
    ring.setSizeModifier(0.6);
    EXPECT_NEAR(ring.radius(), 5.4, 1e-9);
    EXPECT_NEAR(ring.lineWidth(), 2.4, 1e-9);
}

TEST(ProjectsCellToolTipTest, BubbleFollowsThePointerOverTheRingInsideTheTable) {
    QWidget table;
    table.resize(600, 300);
    auto* viewport = new QWidget(&table);
    viewport->setGeometry(0, 0, 600, 300);
    auto* cell = new ProjectsCell;
    cell->setParent(viewport);
    cell->setGeometry(10, 100, 400, 50);
    cell->setIntendationLevel(0);
    cell->setProgress(0.5, Qt::white, Qt::black, true, 1.0);
    ProjectProgressCircle* ring = cell->progressCircle();

    cell->setRightToolTip(std::nullopt);
    EXPECT_FALSE(ring->interactionEnabled());
    cell->setRightToolTip(QStringLiteral("40% of the category"));
    EXPECT_TRUE(ring->interactionEnabled());

    QMouseEvent move(QEvent::MouseMove, QPointF(11, 11), ring->mapToGlobal(QPointF(11, 11)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ring, &move);
    ASSERT_NE(cell->toolTipView(), nullptr);
    PlatformToolTip* bubble = cell->toolTipView();
    EXPECT_EQ(bubble->parentWidget(), &table);
    EXPECT_EQ(bubble->label(), QStringLiteral("40% of the category"));
    const QPointF pointer = ring->mapTo(&table, QPointF(11, 11));
    EXPECT_EQ(bubble->x(), int(std::round(pointer.x() - (bubble->width() + 5))));
    EXPECT_EQ(bubble->y(), int(std::round(pointer.y() - bubble->height() * 0.5)));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ring, &leave);
    EXPECT_EQ(cell->toolTipView(), nullptr);

    // An empty text keeps the tracking; no text ends it and removes a shown bubble.
    cell->setRightToolTip(QString());
    EXPECT_TRUE(ring->interactionEnabled());
    QApplication::sendEvent(ring, &move);
    ASSERT_NE(cell->toolTipView(), nullptr);
    cell->setRightToolTip(std::nullopt);
    EXPECT_EQ(cell->toolTipView(), nullptr);
    EXPECT_FALSE(ring->interactionEnabled());
}

TEST_F(ProjectsCellTest, RunningTaskGetsADiscBehindItsButtonInLightAppearanceOnly) {
    Theme& theme = Theme::shared();
    const AppearanceMode::Appearance before = theme.appearanceMode().preferredAppearance();
    theme.apply(1);
    cell.updateLeftButtonBackground(true);
    EXPECT_EQ(cell.leftActionButtonBackgroundColor(), NamedColors::named(QStringLiteral("titleColor")));
    const QRect disc = cell.leftActionButtonBackground()->geometry();
    EXPECT_EQ(disc.size(), QSize(24, 24));
    EXPECT_EQ(disc.center(), cell.leftActionButton()->geometry().center());
    cell.updateLeftButtonBackground(false);
    EXPECT_EQ(cell.leftActionButtonBackgroundColor().alpha(), 0);
    theme.apply(0);
    cell.updateLeftButtonBackground(true);
    EXPECT_EQ(cell.leftActionButtonBackgroundColor().alpha(), 0);
    theme.apply(before == AppearanceMode::Appearance::dark    ? 0
                : before == AppearanceMode::Appearance::light ? 1
                                                              : -1);
}

TEST_F(ProjectsCellTest, ARestyledRowKeepsItsButtonsIconAndAnotherColourGetsItsOwn) {
    // The button paints through Qt's pixmap cache under the icon's identity: an icon made anew
    // at every reload would leave another scaled copy there each time.
    RowStyle style;
    style.cellColor = RowColor::fixed(0xCC2222);
    style.highlightColor = RowColor::fixed(0x2222CC);
    style.button = {QStringLiteral("CellOpenIconTemplate"), QStringLiteral("CellClosedIconTemplate"),
                    RowColor::fixed(0x00FF00)};
    cell.apply(style);
    const qint64 first = cell.leftActionButton()->icon().cacheKey();
    cell.apply(style);
    EXPECT_EQ(cell.leftActionButton()->icon().cacheKey(), first);
    ProjectsCell other;
    other.apply(style);
    EXPECT_EQ(other.leftActionButton()->icon().cacheKey(), first);

    struct Case {
        QRgb tint;
        bool on;
    };
    for (const Case& c : {Case{0x00FF00, false}, Case{0x00FF00, true}, Case{0x0000FF, false}}) {
        SCOPED_TRACE(describe(QColor(c.tint)));
        style.button.tint = RowColor::fixed(c.tint);
        cell.apply(style);
        const QIcon icon = cell.leftActionButton()->icon();
        EXPECT_EQ(icon.cacheKey() == first, c.tint == 0x00FF00);
        const QImage drawn =
            icon.pixmap(QSize(32, 32), 1.0, QIcon::Normal, c.on ? QIcon::On : QIcon::Off).toImage();
        bool tinted = false;
        for (int y = 0; y < drawn.height() && !tinted; ++y)
            for (int x = 0; x < drawn.width() && !tinted; ++x)
                tinted =
                    drawn.pixelColor(x, y).alpha() == 255 && near(drawn.pixelColor(x, y), QColor(c.tint), 8);
        EXPECT_TRUE(tinted);
    }
}

// A closed row's chevron points to where the row's text goes: right, or left right to left.
// A play button points right in both directions.
TEST_F(ProjectsCellTest, AClosedRowsChevronPointsAlongTheReadingDirection) {
    const auto drawn = [](Qt::LayoutDirection direction, const RowButtonStyle& button) {
        ProjectsCell shown;
        shown.setLayoutDirection(direction);
        RowStyle style;
        style.button = button;
        shown.apply(style);
        return shown.leftActionButton()
            ->icon()
            .pixmap(QSize(32, 32), 1.0, QIcon::Normal, QIcon::Off)
            .toImage();
    };
    const RowColor tint = RowColor::fixed(0x00FF00);
    const RowButtonStyle chevron{
        QStringLiteral("CellClosedIcon"), QStringLiteral("CellOpenIcon"), tint, false, false, true, true};
    const QImage right = drawn(Qt::LeftToRight, chevron);
    ASSERT_FALSE(right.isNull());
    EXPECT_NE(right, right.mirrored(true, false)) << "the picture has a direction";
    EXPECT_EQ(drawn(Qt::RightToLeft, chevron), right.mirrored(true, false));

    const RowButtonStyle play{QStringLiteral("CellPlayIcon"), QStringLiteral("CellStopIcon"), tint};
    EXPECT_EQ(drawn(Qt::RightToLeft, play), drawn(Qt::LeftToRight, play));
}
