#include "StartedProgramFixture.h"

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/MainWindow.h"

#include "Plinth/Localization.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <functional>

namespace {

// The roles a screen reader announces as something to press, type in, choose or read as a
// row: each needs a name.
bool needsName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface* node) {
    QString text = QString::number(node->role(), 16);
    if (QObject* object = node->object())
        text += QLatin1Char(' ') + QLatin1String(object->metaObject()->className()) + QLatin1Char(' ') +
                object->objectName();
    const QString description = node->text(QAccessible::Description);
    if (!description.isEmpty())
        text += QStringLiteral(" (") + description + QLatin1Char(')');
    return text;
}

// Qt counts a list's row as shown anywhere within the list's frame; only rows within its
// viewport are drawn, and only those have views.
bool isShown(QAccessibleInterface* node) {
    if (node->state().invisible)
        return false;
    if (node->role() != QAccessible::Cell || !node->parent())
        return true;
    const auto* list = qobject_cast<QAbstractItemView*>(node->parent()->object());
    if (!list)
        return true;
    const QWidget* viewport = list->viewport();
    return QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).intersects(node->rect());
}

// Every shown control under `node` that needs a name and has none, by its path of classes.
void collectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed) {
    if (!node || !node->isValid() || !isShown(node))
        return;
    const QString here = path + QStringLiteral(" / ") + describe(node);
    if (needsName(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(here);
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), here, unnamed);
}

QStringList unnamedControls(QWidget* window) {
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), QString(), unnamed);
    return unnamed;
}

} // namespace

// The program's own windows on a store with the project Web, whose task Design has a timer
// running, as a screen reader walks them.
class AccessibleWindowsTest : public StartedProgramFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        makeWorld();
        world->localPreferences().setTrackingOptInAsked(true);
        ASSERT_TRUE(startProgram());
        Project* project = world->model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        auto* task = static_cast<TimedTask*>(world->model().createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        ASSERT_TRUE(world->timeTracker().start(task));
        Clock::advanceForTesting(1500);
    }

    QWidget* mainWindow() {
        program->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(program->window()));
        TestSupport::spinFor(50);
        return program->window();
    }
    // The main window with the form the menu item opens beside its screen.
    QWidget* mainWindowWithForm(MainScreen screen, MainMenuItem item) {
        program->showScreen(screen);
        QWidget* window = mainWindow();
        program->menuItem(item)->trigger();
        TestSupport::spinFor(100);
        return window;
    }

    ProjectsViewController* projectsScreen() const {
        auto* sidebar =
            dynamic_cast<SidebarViewController*>(program->window()->contentViewController().get());
        return sidebar ? dynamic_cast<ProjectsViewController*>(sidebar->mainViewController().get()) : nullptr;
    }
};

TEST_F(AccessibleWindowsTest, everyControlAndRowOfTheProgramsWindowsHasAName) {
    const struct {
        const char* window;
        std::function<QWidget*()> open;
    } cases[] = {
        {"the main window on the projects", [this] { return mainWindow(); }},
        {"the main window on the records",
         [this] {
             program->showScreen(MainScreen::records);
             return mainWindow();
         }},
        {"the project form",
         [this] { return mainWindowWithForm(MainScreen::projects, MainMenuItem::newProject); }},
        {"the task form",
         [this] {
             ProjectsViewController* screen = projectsScreen();
             EXPECT_TRUE(screen);
             screen->reloadData();
             screen->tableViewView()->selectRow(0, false);
             return mainWindowWithForm(MainScreen::projects, MainMenuItem::newTask);
         }},
        {"the time entry form",
         [this] { return mainWindowWithForm(MainScreen::records, MainMenuItem::newRecord); }},
        {"the preferences",
         [this] {
             program->showScreen(MainScreen::preferences);
             QWidget* window = program->detachedWindow(MainScreen::preferences);
             EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
             TestSupport::spinFor(50);
             return window;
         }},
    };
    for (const auto& c : cases) {
        QWidget* window = c.open();
        ASSERT_TRUE(window) << c.window;
        const QStringList unnamed = unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << c.window << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(AccessibleWindowsTest, aProjectsRowSaysItsTaskItsTimeAndWhetherItsTimerRuns) {
    ProjectsViewController* screen = projectsScreen();
    ASSERT_TRUE(screen);
    screen->reloadData();
    QWidget* window = mainWindow();
    QMap<QString, QString> rows;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::Cell)
            rows.insert(node->text(QAccessible::Name), node->text(QAccessible::Description));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    const QString running = localized(QStringLiteral("AccessibleTimerRunning"));
    ASSERT_TRUE(rows.contains(QStringLiteral("Design"))) << rows.keys().join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(rows.contains(QStringLiteral("Web")));
    EXPECT_TRUE(rows.value(QStringLiteral("Design")).contains(running)) << rows.value("Design").toStdString();
    EXPECT_TRUE(rows.value(QStringLiteral("Design")).contains(QStringLiteral("0:25")))
        << rows.value("Design").toStdString();
    EXPECT_FALSE(rows.value(QStringLiteral("Web")).contains(running)) << rows.value("Web").toStdString();
}
