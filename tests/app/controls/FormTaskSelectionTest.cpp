#include "../model/DataModelFixture.h"

#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/rows/EmptyCellData.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementTextInput.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

using TestSupport::waitUntil;

namespace {

// Clients / Web: Design (sub-task Sketch), Licences (fixed rate, item Seats), Old (completed);
// Clients / Legacy (archived); Internal (no category): Admin.
class FormTaskSelectionTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        clients = model->createCategory(QStringLiteral("Clients"), SourceType::local);
        web = project("Web", clients);
        legacy = project("Legacy", clients);
        legacy->setValue(QStringLiteral("completedDate"), at(2023, 1, 1));
        internal = project("Internal", nullptr);
        design = task(web, TaskType::timed, "Design", 0);
        sketch = model->createTimedSubTask(static_cast<TimedTask*>(design), QStringLiteral("Sketch"));
        licences = task(web, TaskType::fixedRate, "Licences", 1);
        seats = model->createFixedRateSubTask(static_cast<FixedRateTask*>(licences), QStringLiteral("Seats"));
        old = task(web, TaskType::timed, "Old", 2);
        old->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
        admin = task(internal, TaskType::timed, "Admin", 0);

        element = FormBase::make<FormTaskSelection>(*model);
        element->setAllSelectionIdentifiers({QStringLiteral("-")});
        element->setValueChanged([this](FormElement&) { ++changes; });
        element->reload();
    }

    Project* project(const char* name, ProjectCategory* in) {
        Project* made = model->createProject(SourceType::local);
        made->setValue(QStringLiteral("name"), QLatin1String(name));
        made->setToOne(QStringLiteral("relatedCategory"), in);
        return made;
    }

    // The row of the object called `name`, wherever it stands in the outline.
    QModelIndex row(const QString& name, const QModelIndex& parent = {}) const {
        const QAbstractItemModel* rows = element->outlineView()->model();
        for (int i = 0; i < rows->rowCount(parent); ++i) {
            const QModelIndex index = rows->index(i, 0, parent);
            if (index.data().toString() == name)
                return index;
            if (const QModelIndex found = row(name, index); found.isValid())
                return found;
        }
        return {};
    }
    // The user clicks the row's box, as the outline's delegate does: mixed and off turn on,
    // on turns off.
    void click(const QString& name) {
        const QModelIndex index = row(name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        const auto now = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
        element->outlineView()->model()->setData(index, now == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                                                 Qt::CheckStateRole);
    }
    // The ticked objects' names, in a fixed order.
    QStringList ticked() const {
        QStringList names;
        for (const AData* object : std::initializer_list<const AData*>{clients, web, legacy, internal, design,
                                                                       sketch, licences, seats, old, admin})
            if (element->selectedTasks().contains(object->uniqueID()))
                names << object->name();
        return names;
    }

    ProjectCategory* clients = nullptr;
    Project* web = nullptr;
    Project* legacy = nullptr;
    Project* internal = nullptr;
    ATask* design = nullptr;
    ATask* sketch = nullptr;
    ATask* licences = nullptr;
    ATask* seats = nullptr;
    ATask* old = nullptr;
    ATask* admin = nullptr;
    std::shared_ptr<FormTaskSelection> element;
    int changes = 0;
};

} // namespace

TEST_F(FormTaskSelectionTest, tickingMarksEverythingBelowAndTheParentsAndUntickingLeavesTheParents) {
    click(QStringLiteral("Sketch"));
    EXPECT_EQ(ticked(), (QStringList{"Clients", "Web", "Design", "Sketch"}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(element->hasChanges());

    click(QStringLiteral("Design"));
    EXPECT_EQ(ticked(), (QStringList{"Clients", "Web"})) << "the task and its sub-task go, the parents stay";

    click(QStringLiteral("Web"));
    EXPECT_EQ(ticked(), QStringList{"Clients"}) << "the project was ticked as a parent: the click unticks it";
    click(QStringLiteral("Web"));
    EXPECT_EQ(ticked(), (QStringList{"Clients", "Web", "Design", "Sketch", "Licences", "Seats", "Old"}));
    EXPECT_EQ(row(QStringLiteral("Old")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(row(QStringLiteral("Admin")).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(changes, 4);
}

TEST_F(FormTaskSelectionTest, skippingFixedRateItemsLeavesThemOutOfATickButNotOfAnUntick) {
    element->setSkipFixedRateTasksDuringSelection(true);
    click(QStringLiteral("Licences"));
    EXPECT_EQ(ticked(), (QStringList{"Clients", "Web", "Licences"}));
    click(QStringLiteral("Seats"));
    click(QStringLiteral("Licences"));
    EXPECT_EQ(ticked(), (QStringList{"Clients", "Web"}));
}

TEST_F(FormTaskSelectionTest, aRowTickedForSomeOfTheIdentifiersIsMixedAndAClickTicksItForAll) {
    const QSet<QString> both{QStringLiteral("ada"), QStringLiteral("bob")};
    element->setAllSelectionIdentifiers(both);
    element->setSelectedTasks({{admin->uniqueID(), {QStringLiteral("ada")}}});
    EXPECT_EQ(row(QStringLiteral("Admin")).data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);

    click(QStringLiteral("Admin"));
    EXPECT_EQ(element->selectedTasks().value(admin->uniqueID()), both);
    EXPECT_EQ(row(QStringLiteral("Admin")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    click(QStringLiteral("Admin"));
    EXPECT_FALSE(element->selectedTasks().contains(admin->uniqueID()));
}

TEST_F(FormTaskSelectionTest, selectAllTicksWhatTheFilterListsAndSelectNoneClearsEverything) {
    element->showCompletedTasksCheckBox()->click(); // completed tasks hidden
    EXPECT_EQ(changes, 0) << "the boxes only reload";
    element->selectAllNoneButton()->click();
    EXPECT_EQ(ticked(),
              (QStringList{"Clients", "Web", "Internal", "Design", "Sketch", "Licences", "Seats", "Admin"}))
        << "not the archived project, not the completed task";
    EXPECT_EQ(element->selectAllNoneButton()->text(), localized(QStringLiteral("RecordsSelectNone")));

    element->setSelectedTasks(
        {{legacy->uniqueID(), {QStringLiteral("-")}}, {web->uniqueID(), {QStringLiteral("-")}}});
    element->selectAllNoneButton()->click();
    EXPECT_TRUE(element->selectedTasks().isEmpty()) << "hidden objects too";
    EXPECT_EQ(changes, 2);
}

TEST_F(FormTaskSelectionTest, theArchivedBoxShowsArchivedProjectsAndTheCompletedBoxHidesCompletedTasks) {
    EXPECT_FALSE(row(QStringLiteral("Legacy")).isValid());
    EXPECT_TRUE(row(QStringLiteral("Old")).isValid());
    element->showArchiveCheckBox()->click();
    EXPECT_EQ(element->filter().projectState, ProjectState::all);
    EXPECT_TRUE(row(QStringLiteral("Legacy")).isValid());
    element->showCompletedTasksCheckBox()->click();
    EXPECT_TRUE(element->filter().hideCompletedTasks);
    EXPECT_FALSE(row(QStringLiteral("Old")).isValid());
    EXPECT_EQ(changes, 0);
}

TEST_F(FormTaskSelectionTest, typingASearchFiltersTheOutlineAndTellsTheOwnerWithoutMarkingAChange) {
    QWidget* search = element->responderViews().first();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("Admin"));
    QApplication::sendEvent(search, &typed);
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(element->filter().searchTerm, QStringLiteral("Admin"));
    EXPECT_TRUE(row(QStringLiteral("Internal")).isValid());
    EXPECT_FALSE(row(QStringLiteral("Clients")).isValid());
    EXPECT_FALSE(element->hasChanges());
}

TEST_F(FormTaskSelectionTest, aCorrectionInsideTheSearchKeepsTheCursorWhereTheUserTypes) {
    auto* search = qobject_cast<QLineEdit*>(element->responderViews().first());
    ASSERT_TRUE(search);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("Admn"));
    QApplication::sendEvent(search, &typed);
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));

    search->setCursorPosition(3);
    QKeyEvent inserted(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QApplication::sendEvent(search, &inserted);
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(element->filter().searchTerm, QStringLiteral("Admin"));
    EXPECT_EQ(search->cursorPosition(), 4) << "the next letter goes after the correction";
    EXPECT_TRUE(search->isUndoAvailable());
}

TEST_F(FormTaskSelectionTest, withNothingToListOneTallPlaceholderRowDoesNothing) {
    DataFilter filter = element->filter();
    filter.searchTerm = QStringLiteral("nothing like it");
    element->setFilter(filter);
    const QAbstractItemModel* rows = element->outlineView()->model();
    ASSERT_EQ(rows->rowCount(), 1);
    const QModelIndex placeholder = rows->index(0, 0);
    EXPECT_EQ(placeholder.data().toString(),
              EmptyCellData(EmptyCellData::CellType::noSelectableProjects).text());
    EXPECT_FALSE(rows->flags(placeholder).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(element->outlineView()->model()->setData(placeholder, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(element->selectedTasks().isEmpty());
    EXPECT_EQ(element->filterInput()->value(), filter.searchTerm)
        << "the search field shows the owner's term";

    element->outlineView()->resize(300, 400);
    element->outlineView()->show();
    filter.searchTerm.clear();
    element->setFilter(filter);
    const int plain = element->outlineView()->sizeHintForRow(0);
    element->setFilter([&] {
        DataFilter none = filter;
        none.searchTerm = QStringLiteral("nothing like it");
        return none;
    }());
    EXPECT_EQ(element->outlineView()->sizeHintForRow(0), 2 * plain);
}

TEST_F(FormTaskSelectionTest, theFirstReloadOpensTheCategoriesAndLaterOnesKeepWhatIsOpen) {
    QTreeView* outline = element->outlineView();
    EXPECT_TRUE(outline->isExpanded(row(QStringLiteral("Clients"))));
    EXPECT_FALSE(outline->isExpanded(row(QStringLiteral("Web"))));

    outline->collapse(row(QStringLiteral("Clients")));
    element->reload();
    EXPECT_FALSE(outline->isExpanded(row(QStringLiteral("Clients")))) << "nothing opens again";

    outline->expand(row(QStringLiteral("Clients")));
    outline->expand(row(QStringLiteral("Web")));
    element->showArchiveCheckBox()->click();
    EXPECT_TRUE(outline->isExpanded(row(QStringLiteral("Web")))) << "open rows stay open";

    element->expandCollapseButton()->click();
    EXPECT_TRUE(outline->isExpanded(row(QStringLiteral("Design"))));
    element->expandCollapseButton()->click();
    EXPECT_FALSE(outline->isExpanded(row(QStringLiteral("Clients"))));
}
