#include "../shell/StartedProgramFixture.h"

#include "app/Classes/controls/RecordDisplayTexts.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/scripting/objects/ScriptingCommands.h"
#include "app/Classes/shell/AppDelegate.h"
#include "Plinth/Clock.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The program's own main window over category Clients with project Website and its timed
// task Design, which has a record of this morning; scripts read its selection.
class SelectedObjectTest : public StartedProgramFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        makeWorld();
        ASSERT_TRUE(startProgram());
        DataModel& model = world->model();
        clients = model.createCategory(u"Clients"_s, SourceType::local);
        website = model.createProject(SourceType::local);
        website->setValue(u"name"_s, u"Website"_s);
        website->setToOne(u"relatedCategory"_s, clients);
        design = static_cast<TimedTask*>(model.createTask(website, TaskType::timed));
        design->setValue(u"name"_s, u"Design"_s);
        morning = model.createTimedTaskRecord(design);
        morning->setValue(u"timeStart"_s, Clock::now().addSecs(-3 * 3600));
        morning->setValue(u"timeEnd"_s, Clock::now().addSecs(-2 * 3600));
    }

    ScreenViewController* shownScreen() const {
        auto* sidebar =
            dynamic_cast<SidebarViewController*>(program->window()->contentViewController().get());
        return sidebar ? sidebar->mainViewController().get() : nullptr;
    }
    std::pair<QString, QString> selected() {
        return {commands.property(*world, u"selectedObjectURL"_s).value_or(QVariant()).toString(),
                commands.property(*world, u"selectedObjectName"_s).value_or(QVariant()).toString()};
    }

    ScriptingCommands commands;
    ProjectCategory* clients = nullptr;
    Project* website = nullptr;
    TimedTask* design = nullptr;
    TimedTaskRecord* morning = nullptr;
};

TEST_F(SelectedObjectTest, theSelectedRowOfTheProjectsScreenIsNamedByItsLinkAndName) {
    auto* projects = dynamic_cast<ProjectsViewController*>(shownScreen());
    ASSERT_NE(projects, nullptr);
    projects->reloadData();
    EXPECT_EQ(selected(), std::pair(QString(), QString()));
    struct Case {
        AData* object;
        QString name;
    };
    const Case cases[] = {{clients, u"Clients"_s}, {website, u"Website"_s}, {design, u"Design"_s}};
    for (const Case& c : cases) {
        const QList<OutlineRow>& rows = projects->outlineRows();
        const auto row = std::find(rows.begin(), rows.end(), OutlineRow(c.object));
        ASSERT_NE(row, rows.end()) << qPrintable(c.name);
        projects->tableViewView()->selectRow(int(row - rows.begin()), false);
        EXPECT_EQ(selected(), std::pair(u"velt://projects/"_s + c.object->uniqueID(), c.name));
    }
}

TEST_F(SelectedObjectTest, theSelectedRecordIsNamedByItsTaskAndTimesAndAnotherScreenSelectsNothing) {
    program->showScreen(MainScreen::records);
    auto* records = dynamic_cast<RecordsViewController*>(shownScreen());
    ASSERT_NE(records, nullptr);
    records->reloadRecords();
    const QList<RecordsListRow>& rows = records->rows();
    const auto row = std::find(rows.begin(), rows.end(), RecordsListRow(static_cast<ATaskRecord*>(morning)));
    ASSERT_NE(row, rows.end());
    records->tableViewView()->selectRow(int(row - rows.begin()), false);
    EXPECT_EQ(selected(), std::pair(u"velt://time_entry/"_s + morning->uniqueID(),
                                    design->fullTitle() + u' ' + RecordDisplayTexts::timeStartText(*morning) +
                                        u" - "_s + RecordDisplayTexts::timeEndText(*morning)));
    EXPECT_TRUE(selected().second.contains(u"Design"_s));

    program->showScreen(MainScreen::statistics);
    EXPECT_EQ(selected(), std::pair(QString(), QString()));
}
