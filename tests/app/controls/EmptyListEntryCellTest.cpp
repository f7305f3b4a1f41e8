#include "app/Classes/controls/EmptyListEntryCell.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/rows/EmptyCellData.h"

#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/SyncSpinner.h"
#include "support/TestSupport.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

using Type = EmptyCellData::CellType;

namespace {

// The icon the cell shows for `name`, at the image view's size and 40 % opaque.
QImage icon(const QString& name) {
    const QPixmap tinted =
        QPixmap::fromImage(
            Images::tinted(Images::named(name), NamedColors::named(QStringLiteral("cellTitleColor"))))
            .scaled(QSize(21, 20), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap faded(tinted.size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.4);
    painter.drawPixmap(0, 0, tinted);
    painter.end();
    return faded.toImage();
}

void clickAt(QWidget& cell, const QPoint& position) {
    QWidget* target = cell.childAt(position);
    QWidget* receiver = target ? target : &cell;
    const QPointF local = receiver->mapFrom(&cell, QPointF(position));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, receiver->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &event);
    }
}

} // namespace

TEST(EmptyListEntryCell, showsTheIconAndFrameOnlyForPlaceholdersWithAnAction) {
    struct Case {
        const char* sentence;
        Type type;
        std::optional<QString> icon;
    };
    const Case cases[] = {
        {"a task to add shows the plus", Type::noTasks, QStringLiteral("NumberPlusButton")},
        {"an empty project list shows the plus", Type::noProjects, QStringLiteral("NumberPlusButton")},
        {"the administrator's team help shows the question mark", Type::noTeamProjectsAdmin,
         QStringLiteral("QuestionmarkButton")},
        {"an empty archive offers nothing", Type::emptyArchive, std::nullopt},
        {"the member's team help offers nothing", Type::noTeamProjectsUser, std::nullopt},
    };
    EmptyListEntryCell cell; // reused for every row, as a list does
    cell.resize(900, 50);
    cell.show();
    for (const Case& c : cases) {
        const EmptyCellData data(c.type);
        cell.configure(data);
        EXPECT_EQ(cell.drawOutline(), c.icon.has_value()) << c.sentence;
        EXPECT_EQ(cell.imageView()->isVisibleTo(&cell), c.icon.has_value()) << c.sentence;
        if (c.icon) {
            EXPECT_EQ(cell.imageView()->pixmap().toImage(), icon(*c.icon)) << c.sentence;
        }
        EXPECT_EQ(cell.titleLabel()->text(), data.text()) << c.sentence;
        EXPECT_NEAR(cell.titleLabel()->palette().color(QPalette::WindowText).alphaF(), 0.4, 0.01)
            << c.sentence;
    }
}

TEST(EmptyListEntryCell, itsTextStaysFadedInsideAList) {
    QTableView list;
    auto* cell = new EmptyListEntryCell;
    cell->setParent(list.viewport());
    cell->configure(EmptyCellData(Type::noTasks));
    const QLabel* title = cell->titleLabel();
    EXPECT_NEAR(title->palette().color(title->foregroundRole()).alphaF(), 0.4, 0.01);
}

TEST(EmptyListEntryCell, aTextOfSeveralLinesReadsAsOneWhereItFitsAndWrapsWhereNot) {
    EmptyListEntryCell cell;
    cell.resize(900, 80);
    cell.show();
    const EmptyCellData intro(Type::noProjectsNewbieIntro);
    ASSERT_TRUE(intro.text().contains(QLatin1Char('\n')));
    cell.configure(intro);
    EXPECT_EQ(cell.titleLabel()->text(), QString(intro.text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    EXPECT_TRUE(cell.titleLabel()->wordWrap());
    const int oneLine = cell.titleLabel()->fontMetrics().height();
    // Whatever the width, the label is as tall as its text needs at the width it got.
    const auto shownWhole = [&] {
        const QLabel* label = cell.titleLabel();
        return label->heightForWidth(label->width()) <= label->height();
    };
    EXPECT_LE(cell.stackView()->height(), oneLine + 2) << "wide enough: one line";
    EXPECT_TRUE(shownWhole());
    cell.resize(250, 80);
    EXPECT_GT(cell.stackView()->height(), oneLine + 2) << "narrow: wrapped";
    EXPECT_TRUE(shownWhole());

    // A single-line text that does not fit ends in an ellipsis; reuse turns wrapping off.
    cell.configure(EmptyCellData(Type::noTeamProjectsAdmin));
    EXPECT_FALSE(cell.titleLabel()->wordWrap());
    EXPECT_TRUE(cell.titleLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(cell.stackView()->width(), 250 - 60);
}

TEST(EmptyListEntryCell, theLoadingPlaceholderTurnsItsSpinnerUntilTheCellIsReused) {
    EmptyListEntryCell cell;
    cell.configure(EmptyCellData(Type::loading));
    EXPECT_TRUE(cell.syncSpinnerContainer()->isVisibleTo(&cell));
    EXPECT_FALSE(cell.drawOutline());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell.syncSpinner()->isAnimating(); }))
        << "it starts on the next turn";
    cell.configure(EmptyCellData(Type::noProjects));
    EXPECT_FALSE(cell.syncSpinnerContainer()->isVisibleTo(&cell));
    EXPECT_FALSE(cell.syncSpinner()->isAnimating());

    // Reused before the spinner's turn came: it does not start behind the new placeholder.
    cell.configure(EmptyCellData(Type::loading));
    cell.configure(EmptyCellData(Type::noProjects));
    TestSupport::spinFor(50);
    EXPECT_FALSE(cell.syncSpinner()->isAnimating());
}

TEST(EmptyListEntryCell, aClickBesideTheTextWithinTwiceItsWidthRunsTheAction) {
    EmptyListEntryCell cell;
    cell.resize(600, 50);
    cell.show();
    cell.configure(EmptyCellData(Type::noProjects));
    int clicks = 0;
    cell.clickAction = [&] { ++clicks; };
    const QRect content = cell.stackView()->geometry();
    const int y = content.center().y();
    clickAt(cell, content.center());
    clickAt(cell, QPoint(content.left() - content.width() / 4, y));
    clickAt(cell, QPoint(content.right() + content.width() / 4, y));
    EXPECT_EQ(clicks, 3);
    clickAt(cell, QPoint(content.left() - content.width(), y));
    EXPECT_EQ(clicks, 3) << "farther away is no click on it";
}
