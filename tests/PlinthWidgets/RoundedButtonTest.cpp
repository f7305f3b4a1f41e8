#include "PlinthWidgets/RoundedButton.h"
#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Images.h"

#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace {

struct Click {
    ClickType type;
    int index;
    bool operator==(const Click&) const = default;
};

QImage square(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// Chooses the menu item with `tag` as soon as the menu pops up.
void chooseWhenShown(int tag) {
    QTimer::singleShot(0, [tag] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == tag && !action->isSeparator()) {
                menu->setActiveAction(action);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
            }
        }
    });
}

void closeMenuWhenShown(bool* shown) {
    QTimer::singleShot(0, [shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            *shown = true;
            popup->close();
        }
    });
}

class RoundedButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 200);
        button = new RoundedButton(&window);
        button->clickedHandler = [this](RoundedButton* sender, ClickType type, int index) {
            EXPECT_EQ(sender, button);
            clicks.push_back({type, index});
        };
        window.show();
    }
    QWidget window;
    RoundedButton* button = nullptr;
    std::vector<Click> clicks;
};

} // namespace

TEST_F(RoundedButtonTest, ANewButtonIsANormalWhitePill) {
    EXPECT_EQ(button->type(), RoundedButtonType::normal);
    EXPECT_EQ(button->titleInsets(), QMarginsF(24, 8, 24, 8));
    EXPECT_EQ(button->font().pixelSize(), 12);
    EXPECT_EQ(button->bezel(), BezelType::filled);
    EXPECT_LT(button->cornerRadius(), 0);
    EXPECT_EQ(button->titleColor(), QColor(Qt::white));
    EXPECT_EQ(Color::hexColor(button->disabledButtonColor()), 0x848484u);
}

TEST_F(RoundedButtonTest, EachTypeSetsItsInsetsAndFont) {
    struct Case {
        RoundedButtonType type;
        QMarginsF insets;
        int fontSize;
        bool bold;
    };
    const Case cases[] = {
        {RoundedButtonType::tiny, {4, 0, 4, 0}, 11, false},
        {RoundedButtonType::small, {8, 2, 8, 2}, 11, false},
        {RoundedButtonType::normal, {24, 8, 24, 8}, 12, false},
        {RoundedButtonType::large, {48, 18, 48, 18}, 17, true},
    };
    button->setTitle(QStringLiteral("Start"));
    for (const Case& c : cases) {
        button->setType(c.type);
        EXPECT_EQ(button->titleInsets(), c.insets) << int(c.type);
        EXPECT_EQ(button->font().pixelSize(), c.fontSize) << int(c.type);
        EXPECT_EQ(button->font().bold(), c.bold) << int(c.type);
        EXPECT_EQ(button->menu()->font().pixelSize(), c.fontSize);
        const QSizeF title = button->titleString(false).boundingSize(1e9);
        EXPECT_EQ(button->sizeHint().width(),
                  int(std::ceil(title.width()) + c.insets.left() + c.insets.right()));
        EXPECT_EQ(button->sizeHint().height(),
                  int(std::ceil(title.height()) + c.insets.top() + c.insets.bottom()));
    }
    EXPECT_EQ(roundedButtonTypeFromRaw(3), RoundedButtonType::large);
    EXPECT_EQ(roundedButtonTypeFromRaw(4), std::nullopt);
    EXPECT_EQ(bezelTypeFromRaw(3), std::nullopt);
    EXPECT_EQ(clickTypeFromRaw(2), ClickType::middle);
}

TEST_F(RoundedButtonTest, SideImagesAndASubtitleEnterTheSize) {
    button->setTitle(QStringLiteral("Report"));
    const QSize plain = button->sizeHint();
    button->setLeftImage(square(10));
    button->setRightImage(square(6));
    EXPECT_EQ(button->sizeHint().width(), plain.width() + 10 + 5 + 6 + 5);

    // The taller of the two lines counts, not their sum.
    button->setSubtitle(QStringLiteral("r"));
    EXPECT_EQ(button->sizeHint().height(), plain.height());
    button->setSubtitle(QStringLiteral("a far longer subtitle than the title"));
    EXPECT_GT(button->sizeHint().width(), plain.width() + 26);
}

TEST_F(RoundedButtonTest, KeepsItsWidestTitleUntilReset) {
    button->setMaintainMinWidth(true);
    button->setTitle(QStringLiteral("12:34:56 h"));
    const int wide = button->sizeHint().width();
    button->setTitle(QStringLiteral("1:00 h"));
    EXPECT_EQ(button->sizeHint().width(), wide);
    button->resetMinTitleWidth();
    EXPECT_LT(button->sizeHint().width(), wide);
    button->setMaintainMinWidth(false);
    button->setTitle(QStringLiteral("12:34:56 h"));
    button->setTitle(QStringLiteral("1:00 h"));
    EXPECT_LT(button->sizeHint().width(), wide);
    EXPECT_EQ(button->currentMinTitleWidth(), 0);
}

TEST_F(RoundedButtonTest, TitleColorsFollowHoverOnDisabledAndSubtitle) {
    button->setTitle(QStringLiteral("Go"));
    button->setSubtitle(QStringLiteral("sub"));
    button->setTitleColor(Qt::blue);
    button->setFilledTitleColor(Qt::green);
    const auto colorOf = [&](bool subtitle) {
        return button->titleString(subtitle).formatAt(0).foreground().color();
    };
    EXPECT_EQ(colorOf(false), QColor(Qt::blue));
    button->setOn(true);
    EXPECT_EQ(colorOf(false), QColor(Qt::green));
    button->setOn(false);
    button->setEnabled(false);
    EXPECT_NEAR(colorOf(false).alphaF(), 0.5, 0.01);
    // Each step replaces the alpha: the subtitle's 0.8 wins over the disabled 0.5.
    EXPECT_NEAR(colorOf(true).alphaF(), 0.8, 0.01);
    EXPECT_EQ(colorOf(true).rgb(), QColor(Qt::blue).rgb());
}

// Painting tints the side images; doing so when their colour is unchanged would ask for another
// paint, and the button would never stop painting.
TEST_F(RoundedButtonTest, AButtonWithImagesPaintsOnlyWhenSomethingChanged) {
    button->setTitle(QStringLiteral("Import"));
    button->setLeftImage(square(10));
    button->setRightImage(square(10));
    button->resize(button->sizeHint());
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    button->installEventFilter(&counter);
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents();
        }
    };
    button->repaint();
    settle();
    counter.paints = 0;
    settle();
    EXPECT_EQ(counter.paints, 0) << "idle, it paints no more";
}

TEST_F(RoundedButtonTest, AnAttributedTitleKeepsItsColoursAndTakesTheFont) {
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    button->setAttributedTitle(AttributedString(QStringLiteral("Styled"), red));
    EXPECT_FALSE(button->hasPlainTitle());
    const AttributedString title = button->titleString(false);
    EXPECT_EQ(title.formatAt(0).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(title.formatAt(0).font().pixelSize(), 12);
    EXPECT_EQ(title.paragraphStyle().alignment, Qt::AlignHCenter);
    button->setTitle(QStringLiteral("Plain"));
    EXPECT_TRUE(button->hasPlainTitle());
}

TEST_F(RoundedButtonTest, PaintsTheBezelAsFilledPillOrNothing) {
    button->setButtonColor(QColor(Qt::red));
    button->setTitle(QString());
    button->resize(100, 30);
    struct Case {
        const char* sentence;
        BezelType bezel;
        double radius;
        bool on;
        bool enabled;
        QColor centre;
        QColor corner;
    };
    const QColor clear(0, 0, 0, 0);
    const Case cases[] = {
        {"a filled pill leaves its corners clear", BezelType::filled, -1, false, true, Qt::red, clear},
        {"radius 0 fills the corners too", BezelType::filled, 0, false, true, Qt::red, Qt::red},
        {"mouse-over fill draws nothing while inactive", BezelType::mouseOverFill, 0, false, true, clear,
         clear},
        {"mouse-over fill draws while on", BezelType::mouseOverFill, 0, true, true, Qt::red, Qt::red},
        {"none never fills", BezelType::none, 0, true, true, clear, clear},
        {"a disabled button uses the disabled colour", BezelType::filled, 0, false, false, QColor(0x848484),
         QColor(0x848484)},
    };
    for (const Case& c : cases) {
        button->setBezel(c.bezel);
        button->setCornerRadius(c.radius);
        button->setOn(c.on);
        button->setEnabled(c.enabled);
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(image.pixelColor(50, 15), c.centre) << c.sentence;
        EXPECT_EQ(image.pixelColor(1, 1), c.corner) << c.sentence;
    }
}

TEST_F(RoundedButtonTest, TheKeyboardsButtonIsRingedInTheHighlightColour) {
    button->setBezel(BezelType::none);
    button->setCornerRadius(0);
    button->setTitle(QString());
    button->resize(100, 30);
    button->setFocusPolicy(Qt::TabFocus);
    QApplication::setActiveWindow(&window);
    const auto edge = [this] {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(0, 15);
    };
    button->clearFocus();
    EXPECT_EQ(edge().alpha(), 0) << "without the focus, no ring";
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(edge().rgb(), button->palette().color(QPalette::Highlight).rgb());
}

TEST_F(RoundedButtonTest, ClicksReportTheirZone) {
    button->setTitle(QStringLiteral("Project"));
    button->setLeftImage(square(10));
    button->setRightImage(square(10));
    button->resize(200, 30);
    // Left image at 24..34, right image at 166..176 (inside the 24-point insets).
    WidgetEvents::click(button, {20, 15});
    WidgetEvents::click(button, {41, 15});
    WidgetEvents::click(button, {100, 15});
    WidgetEvents::click(button, {159, 15});
    const std::vector<Click> expected = {
        {ClickType::left, -1}, {ClickType::left, -1}, {ClickType::middle, -1}, {ClickType::right, -1}};
    EXPECT_EQ(clicks, expected);

    // A disabled button reports nothing; a press released outside is no click.
    button->setEnabled(false);
    WidgetEvents::click(button, {100, 15});
    button->setEnabled(true);
    WidgetEvents::mouse(button, QEvent::MouseButtonPress, {100, 15}, button->mapToGlobal(QPointF(100, 15)),
                        Qt::LeftButton);
    WidgetEvents::mouse(button, QEvent::MouseButtonRelease, {300, 15}, button->mapToGlobal(QPointF(300, 15)),
                        Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(RoundedButtonTest, TheSpaceBarClicksTheTitleAndOpensTheMenu) {
    const auto space = [this] {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(button, &event);
        }
    };
    button->setTitle(QStringLiteral("March"));
    button->setLeftImage(square(10));
    button->setRightImage(square(10));
    button->resize(200, 30);
    space();
    EXPECT_EQ(clicks, (std::vector<Click>{{ClickType::middle, -1}})) << "the title, not an image";

    button->setRightImage(QImage());
    button->addMenuItem(QStringLiteral("Week"), 7);
    chooseWhenShown(7);
    clicks.clear();
    space();
    EXPECT_EQ(button->title(), QStringLiteral("Week"));
    EXPECT_EQ(clicks, (std::vector<Click>{{ClickType::middle, 7}, {ClickType::middle, -1}}));

    button->setEnabled(false);
    clicks.clear();
    space();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RoundedButtonTest, TheMenuSelectsItemsAndReportsTheirTags) {
    button->setTitle(QStringLiteral("Day"));
    button->addMenuItem(QStringLiteral("Week"), 7);
    button->addMenuSeparator();
    button->addMenuItem(QStringLiteral("Month"), 30);
    EXPECT_FALSE(button->rightImage().isNull()) << "the down marker";
    button->resize(160, 30);

    chooseWhenShown(30);
    WidgetEvents::click(button, {60, 15});
    EXPECT_EQ(button->title(), QStringLiteral("Month"));
    const std::vector<Click> expected = {{ClickType::middle, 30}, {ClickType::middle, -1}};
    EXPECT_EQ(clicks, expected);

    button->selectMenuItem(7);
    EXPECT_EQ(button->title(), QStringLiteral("Week"));
    button->selectMenuItem(99);
    EXPECT_EQ(button->title(), QStringLiteral("Week"));

    // The marker is the right zone: it reports right and opens nothing.
    bool shown = false;
    closeMenuWhenShown(&shown);
    clicks.clear();
    WidgetEvents::click(button, {150, 15});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(clicks, (std::vector<Click>{{ClickType::right, -1}}));

    // With the full-width menu every click opens it, and reports nothing.
    button->setFullWidthMenuAction(true);
    clicks.clear();
    closeMenuWhenShown(&shown);
    WidgetEvents::click(button, {150, 15});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(clicks.empty());

    button->removeAllMenuItems();
    EXPECT_TRUE(button->rightImage().isNull());
}

TEST_F(RoundedButtonTest, AnEmptyMenuOpensNothingAndTheClickIsStillReported) {
    button->setTitle(QStringLiteral("Go"));
    button->resize(100, 30);
    bool shown = false;
    closeMenuWhenShown(&shown);
    WidgetEvents::click(button, {50, 15});
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(clicks, (std::vector<Click>{{ClickType::middle, -1}}));
}

TEST_F(RoundedButtonTest, AMenuItemDoesNotReplaceAnImageAlreadyOnTheRight) {
    QImage arrow = square(7);
    button->setRightImage(arrow);
    button->addMenuItem(QStringLiteral("One"), 1);
    EXPECT_EQ(button->rightImage().size(), QSize(7, 7));
    button->removeAllMenuItems();
    EXPECT_TRUE(button->rightImage().isNull());
}
