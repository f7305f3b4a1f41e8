#include "StartedProgramFixture.h"

#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/projects/ProjectsClipboard.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/shell/AppDelegate.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "PlinthWidgets/WarningAlert.h"

#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

// The program's own main menu over the projects screen it shows first, on a store with the
// projects Web and Print.
class ProjectsMainMenuTest : public StartedProgramFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        makeWorld();
        ASSERT_TRUE(startProgram());
        auto* sidebar =
            dynamic_cast<SidebarViewController*>(program->window()->contentViewController().get());
        ASSERT_NE(sidebar, nullptr);
        screen = dynamic_cast<ProjectsViewController*>(sidebar->mainViewController().get());
        ASSERT_NE(screen, nullptr);
        for (const char* name : {"Web", "Print"}) {
            Project* made = world->model().createProject(SourceType::local);
            made->setValue(QStringLiteral("name"), QLatin1String(name));
        }
        screen->reloadData();
        QGuiApplication::clipboard()->clear();
    }

    // Selects the project's row alone.
    void select(const char* name) {
        const QList<OutlineRow>& rows = screen->outlineRows();
        for (int row = 0; row < rows.size(); ++row)
            if (AData* const* held = std::get_if<AData*>(&rows[row]);
                held && (*held)->name() == QLatin1String(name))
                screen->tableViewView()->selectRow(row, false);
    }
    // Opens every menu as the menu bar would.
    void openMenus() {
        for (QAction* top : program->window()->menuBar()->actions())
            if (QMenu* menu = top->menu())
                Q_EMIT menu->aboutToShow();
    }
    QAction* item(MainMenuItem command) const { return program->menuItem(command); }
    QStringList projectNames() {
        QStringList names;
        for (Project* project : fetch<Project>(*world->model().coreDataCoordinator().viewContext(),
                                               std::nullopt, std::nullopt, std::nullopt))
            names.append(project->name());
        names.sort();
        return names;
    }

    ProjectsViewController* screen = nullptr;
};

TEST_F(ProjectsMainMenuTest, TheEditMenuCopiesPastesAndUndoesOnTheProjectsScreen) {
    select("Web");
    openMenus();
    EXPECT_TRUE(item(MainMenuItem::copy)->isEnabled());
    EXPECT_FALSE(item(MainMenuItem::cut)->isEnabled());
    EXPECT_FALSE(item(MainMenuItem::paste)->isEnabled()) << "nothing copied yet";
    EXPECT_EQ(item(MainMenuItem::archive)->text(), QStringLiteral("Archive"));
    EXPECT_FALSE(item(MainMenuItem::complete)->isVisible());

    item(MainMenuItem::copy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("Web"));
    openMenus();
    ASSERT_TRUE(item(MainMenuItem::paste)->isEnabled());
    item(MainMenuItem::paste)->trigger();
    EXPECT_EQ(projectNames(), (QStringList{"Print", "Web", "Web (1)"}));

    openMenus();
    EXPECT_EQ(item(MainMenuItem::undo)->text(), QStringLiteral("Undo Duplicate"));
    item(MainMenuItem::undo)->trigger();
    EXPECT_EQ(projectNames(), (QStringList{"Print", "Web"}));
}

TEST_F(ProjectsMainMenuTest, TheDeleteItemAsksAndDeletesTheSelectedProject) {
    select("Print");
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    item(MainMenuItem::deleteItem)->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return projectNames() == QStringList{"Web"}; }));
    openMenus();
    EXPECT_EQ(item(MainMenuItem::undo)->text(), QStringLiteral("Undo Delete 'Print'"));
}
