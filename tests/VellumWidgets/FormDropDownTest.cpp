#include "WidgetInput.h"

#include "support/TestSupport.h"
#include "VellumWidgets/DropdownView.h"
#include "VellumWidgets/FormDropDown.h"

#include <gtest/gtest.h>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using TestSupport::waitUntil;

namespace {

std::shared_ptr<FormDropDown> dropDownWith(int count) {
    const auto dropDown = FormBase::make<FormDropDown>();
    for (int i = 0; i < count; ++i)
        dropDown->addItem(FormItem(QStringLiteral("Entry %1").arg(i), QString::number(i), i != 1));
    return dropDown;
}

} // namespace

TEST(FormDropDown, aClickOpensTheListAndAClickOnARowChoosesItsEntry) {
    const auto dropDown = dropDownWith(5);
    const auto window = WidgetInput::windowWith(dropDown->view());
    dropDown->view()->resize(200, dropDown->view()->sizeHint().height());
    dropDown->setSelectedIndex(3);
    EXPECT_EQ(dropDown->popupButton()->currentText(), "Entry 3");
    int reports = 0;
    dropDown->setValueChanged([&](FormElement&) { ++reports; });

    WidgetInput::click(dropDown->overlayButton());
    DropdownView* list = dropDown->openList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->searchField()) << "five entries need no search";
    EXPECT_GE(list->width(), 200) << "at least as wide as the control";
    EXPECT_EQ(list->tableView()->currentRow(), 3) << "the choice is highlighted";

    QListWidget* rows = list->tableView();
    WidgetInput::click(rows->viewport(), rows->visualItemRect(rows->item(1)).center());
    WidgetInput::click(rows->viewport(), rows->visualItemRect(rows->item(4)).center());
    ASSERT_TRUE(waitUntil([&] { return reports > 0; }));
    EXPECT_EQ(reports, 1) << "the disabled row chose nothing";
    EXPECT_EQ(dropDown->selectedIndex(), 4);
    EXPECT_TRUE(dropDown->hasChanges());
    EXPECT_EQ(dropDown->popupButton()->currentText(), "Entry 4");
    EXPECT_TRUE(waitUntil([&] { return !dropDown->openList(); })) << "the list closes";

    dropDown->setEnabled(false);
    WidgetInput::click(dropDown->overlayButton());
    EXPECT_FALSE(dropDown->openList());
}

TEST(FormDropDown, aLongListFiltersWhatIsTypedIntoItsSearchFieldAndReturnChooses) {
    const auto dropDown = dropDownWith(30);
    const auto window = WidgetInput::windowWith(dropDown->view());
    dropDown->openDropdown();
    DropdownView* list = dropDown->openList();
    ASSERT_TRUE(list && list->searchField());
    const int fullHeight = list->height();
    WidgetInput::type(list->searchField(), QStringLiteral("entry 2"));
    ASSERT_TRUE(waitUntil([&] { return list->tableView()->count() == 11; }));
    EXPECT_LT(list->height(), fullHeight) << "the list shrinks to its result";
    WidgetInput::key(list->searchField(), Qt::Key_Down);
    WidgetInput::key(list->searchField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dropDown->selectedIndex().has_value(); }));
    EXPECT_EQ(dropDown->selectedValue(), "2");
}

TEST(FormDropDown, aListOpenedNearTheScreensEdgeStaysOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString longName =
        QStringLiteral("Müller-Lüdenscheidt Maschinenbau Website Relaunch and Customer Portal");
    const struct {
        const char* name;
        int entries;
        QPoint corner;
    } cases[] = {
        {"wide entries at the right edge", 3, {area.right() + 1 - 230, area.top() + 40}},
        {"many entries at the bottom edge", 40, {area.left() + 40, area.bottom() + 1 - 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dropDown = FormBase::make<FormDropDown>();
        for (int i = 0; i < c.entries; ++i)
            dropDown->addItem(FormItem(QStringLiteral("%1 %2").arg(longName).arg(i), QString::number(i)));
        const auto window = WidgetInput::windowWith(dropDown->view(), QSize(220, 50));
        window->move(c.corner);
        ASSERT_TRUE(waitUntil([&] { return window->pos() == c.corner; }));

        dropDown->openDropdown();
        DropdownView* list = dropDown->openList();
        ASSERT_TRUE(list);
        EXPECT_TRUE(area.contains(list->frameGeometry()))
            << "list at " << list->frameGeometry().x() << "," << list->frameGeometry().y() << " size "
            << list->frameGeometry().width() << "x" << list->frameGeometry().height();
        EXPECT_GE(list->width(), dropDown->view()->width()) << "at least as wide as the control";
        if (list->searchField()) {
            WidgetInput::type(list->searchField(), QStringLiteral("3"));
            ASSERT_TRUE(waitUntil([&] { return list->tableView()->count() < c.entries; }));
            EXPECT_TRUE(area.contains(list->frameGeometry())) << "after the list shrank to its result";
        }
        list->close();
    }
}

TEST(FormDropDown, aLongTitleIsCutToTheControlsWidthAndAsksForNoMoreRoom) {
    const QString longTitle =
        QStringLiteral("A client with a very long name that does not fit in its column at all");
    const auto dropDown = FormBase::make<FormDropDown>();
    dropDown->addItem(FormItem(longTitle, QStringLiteral("1")));
    const auto window = WidgetInput::windowWith(dropDown->view());
    dropDown->view()->resize(160, dropDown->view()->sizeHint().height());
    dropDown->setSelectedIndex(0);
    const QFontMetrics metrics(dropDown->popupButton()->font());
    EXPECT_LT(dropDown->view()->sizeHint().width(), metrics.horizontalAdvance(longTitle))
        << "the column decides its width, not the title";
    EXPECT_EQ(dropDown->popupButton()->geometry(), dropDown->view()->rect());

    const QString shown = dropDown->popupButton()->currentText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longTitle.startsWith(shown.chopped(1)));
    EXPECT_LT(metrics.horizontalAdvance(shown), 160 - 16) << "the arrow keeps its room";

    dropDown->view()->resize(metrics.horizontalAdvance(longTitle) + 80, dropDown->view()->height());
    EXPECT_EQ(dropDown->popupButton()->currentText(), longTitle) << "with room, the whole title";
}

TEST(FormDropDown, theListOpensFromTheControlsLeadingCornerAndLaysItsRowsOutFromThere) {
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
    } cases[] = {{"left to right", Qt::LeftToRight}, {"right to left", Qt::RightToLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dropDown = dropDownWith(3);
        dropDown->setSelectedIndex(0);
        const auto window = WidgetInput::windowWith(dropDown->view());
        window->setLayoutDirection(c.direction);
        window->move(300, 200);
        ASSERT_TRUE(waitUntil([&] { return window->pos() == QPoint(300, 200); }));
        dropDown->view()->resize(300, dropDown->view()->height());

        dropDown->openDropdown();
        DropdownView* list = dropDown->openList();
        ASSERT_TRUE(list);
        const QRect control(dropDown->view()->mapToGlobal(QPoint(0, 0)), dropDown->view()->size());
        const bool rightToLeft = c.direction == Qt::RightToLeft;
        EXPECT_EQ(rightToLeft ? list->frameGeometry().right() : list->frameGeometry().left(),
                  rightToLeft ? control.right() : control.left());
        EXPECT_EQ(list->frameGeometry().top(), control.top());

        // The check mark and "Entry 0" start at the leading edge of a row three times wider.
        QListWidget* rows = list->tableView();
        const QRect row = rows->visualItemRect(rows->item(0));
        const QImage image = rows->viewport()->grab(row).toImage();
        const QRgb background = image.pixel(image.width() / 2, 0);
        int inked[2] = {0, 0};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    ++inked[x < image.width() / 2 ? 0 : 1];
        EXPECT_GT(inked[rightToLeft ? 1 : 0], 0);
        EXPECT_EQ(inked[rightToLeft ? 0 : 1], 0);
        list->close();
    }
}
