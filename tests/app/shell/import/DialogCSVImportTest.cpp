#include "ImportFixture.h"

#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/DialogCSVImportViewController.h"

#include "Plinth/Localization.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

class DialogCSVImportTest : public ImportFixture {
protected:
    std::shared_ptr<DialogCSVImportViewController>
    dialog(const QByteArray& bytes, DialogCSVImportViewController::MembersSource members = {}) {
        const QString path = home.filePath(QStringLiteral("dialog.csv"));
        EXPECT_TRUE(TestSupport::writeFile(path, bytes));
        auto importer =
            std::make_shared<CSVImporter>(path, model(), world->syncController(), world->formatter());
        auto made = std::make_shared<DialogCSVImportViewController>(importer, false, std::move(members));
        made->setAlertPresenter([this](const QString& title, const QString& message) {
            alerts.append(title + QStringLiteral(": ") + message);
        });
        made->view();
        return made;
    }
    static int choiceOf(const CSVImportAssigner& assigner, int row, const QString& title) {
        const QList<CSVImportChoice> choices = assigner.choices(row);
        for (int i = 0; i < choices.size(); ++i)
            if (choices.at(i).title == title)
                return i;
        return -1;
    }
    static QStringList shownValues(const DialogCSVImportViewController& shown) {
        QStringList values;
        const QAbstractItemModel* table = shown.tableView()->model();
        for (int row = 0; row < table->rowCount(); ++row)
            values.append(table->index(row, 0).data().toString());
        return values;
    }
    static TeamMember member(const QString& id, const QString& name, bool isMe) {
        return TeamMember(id, QStringLiteral("t-1"), name, name + QStringLiteral("@example.org"),
                          TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {},
                          QString(), isMe, QString());
    }
    QStringList alerts;
};

TEST_F(DialogCSVImportTest, AnExportedHeaderAssignsTheColumnsAndPagingStaysInsideTheFile) {
    const auto shown = dialog("type,project,sum,colour\ntimed,Web,12,red\nfixed,Print\n");
    CSVImportRowAssigner& columns = shown->rowAssigner();
    EXPECT_EQ(columns.selectedCSVColumns(), (QStringList{QStringLiteral("type"), QStringLiteral("project"),
                                                         QStringLiteral("sum"), QString()}));
    EXPECT_EQ(columns.selectedChoice(0), choiceOf(columns, 0, localized(QStringLiteral("CSVColumn_type"))));
    EXPECT_EQ(columns.selectedChoice(2), std::nullopt) << "the menu lists no sum";
    EXPECT_EQ(columns.selectedChoice(3), 0) << "an unknown column is ignored";
    EXPECT_EQ(columns.choices(0).size(), 23) << "ignore, a separator and every key but the sum";
    EXPECT_EQ(shown->currentRowLabel()->text(), QStringLiteral("1 / 3"));

    const struct {
        const char* sentence;
        int step;
        QString label;
        QStringList values;
    } steps[] = {
        {"no row before the first", -1, "1 / 3", {"type", "project", "sum", "colour"}},
        {"the next row", 1, "2 / 3", {"timed", "Web", "12", "red"}},
        {"a shorter row shows empty texts", 1, "3 / 3", {"fixed", "Print", "", ""}},
        {"no row after the last", 1, "3 / 3", {"fixed", "Print", "", ""}},
    };
    for (const auto& step : steps) {
        (step.step < 0 ? shown->goLeftButton() : shown->goRightButton())->click();
        EXPECT_EQ(shown->currentRowLabel()->text(), step.label) << step.sentence;
        EXPECT_EQ(shownValues(*shown), step.values) << step.sentence;
    }

    columns.choose(3, choiceOf(columns, 3, localized(QStringLiteral("CSVColumn_note"))));
    EXPECT_EQ(shown->rowAssigner().selectedCSVColumns().at(3), QStringLiteral("note"));
    shown->skipHeaderCheckbox()->click();
    EXPECT_TRUE(shown->csvImporter().skipHeaderRow());
    EXPECT_EQ(shown->rowAssigner().selectedCSVColumns().at(3), QString()) << "the choices start again";
    EXPECT_EQ(shown->currentRowLabel()->text(), QStringLiteral("1 / 3"));

    const auto single = dialog("just one\n");
    single->goRightButton()->click();
    single->goLeftButton()->click();
    EXPECT_EQ(single->currentRowLabel()->text(), QStringLiteral("1 / 1"));
}

TEST_F(DialogCSVImportTest, ImportingReadsTheAssignedColumnsOrSaysWhyNot) {
    const auto failing = dialog("task,date\nWrite,2024-03-18,extra\n");
    failing->importButton()->click();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().startsWith(localized(QStringLiteral("ImportCSVFailedMessage")) +
                                          QStringLiteral(": Number of columns mismatch in row 1")));

    const auto noDays = dialog("task,date\nWrite,someday\n");
    noDays->importButton()->click();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.last().contains(QStringLiteral("yyyy-MM-dd HH:mm:ss\nyyyy-MM-dd'T'HH:mm:ssZZZZZ")))
        << alerts.last().toStdString();
    EXPECT_TRUE(done.isEmpty());

    const auto working = dialog("task,date,start_time,end_time\nWrite,2024-03-18,09:00,10:00\n");
    working->skipHeaderCheckbox()->click();
    working->importButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_FALSE(working->importButton()->isEnabled()) << "a running import is not started twice";
    // The import let go of the file's text: the table keeps the rows it shows.
    const QStringList values = shownValues(*working);
    EXPECT_FALSE(working->skipHeaderCheckbox()->isEnabled());
    working->skipHeaderCheckbox()->click();
    EXPECT_TRUE(working->skipHeaderCheckbox()->isChecked());
    EXPECT_EQ(shownValues(*working), values);
    EXPECT_EQ(working->currentRowLabel()->text(), QStringLiteral("1 / 2"));
    const QList<ManagedObject*> records =
        fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->value(QStringLiteral("timeStart")).toDateTime(),
              QDateTime(QDate(2024, 3, 18), QTime(9, 0)));
}

TEST_F(DialogCSVImportTest, TheUsersOfTheFileAreAssignedToTeamMembersBeforeTheImport) {
    const QList<TeamMember> team{member(QStringLiteral("m-1"), QStringLiteral("Ada"), true),
                                 member(QStringLiteral("m-2"), QStringLiteral("Bo"), false),
                                 member(QStringLiteral("m-3"), QStringLiteral("Cy"), false)};
    int asked = 0;
    const auto shown = dialog("task,date,start_time,end_time,user\n"
                              "Write,2024-03-18,09:00,10:00,Ada\n"
                              "Write,2024-03-18,10:00,11:00,Bo\n"
                              "Write,2024-03-18,11:00,12:00,Dee\n"
                              "Write,2024-03-18,12:00,13:00,Eve\n",
                              [&](std::function<void(const QList<TeamMember>&)> deliver) {
                                  ++asked;
                                  deliver(team);
                              });
    shown->skipHeaderCheckbox()->click();
    shown->importButton()->click();
    ASSERT_EQ(asked, 1);
    CSVImportUserAssigner* users = shown->userAssigner();
    ASSERT_TRUE(users);
    EXPECT_TRUE(done.isEmpty()) << "the import waits for the assignment";
    EXPECT_TRUE(shown->skipHeaderCheckbox()->isHidden());
    EXPECT_TRUE(shown->goRightButton()->isHidden());
    EXPECT_EQ(shownValues(*shown), (QStringList{QStringLiteral("Ada"), QStringLiteral("Bo"),
                                                QStringLiteral("Dee"), QStringLiteral("Eve")}));
    EXPECT_EQ(users->selectedChoice(1), 1) << "a member of the same name";
    EXPECT_EQ(users->selectedChoice(2), 0) << "else the first member";

    users->choose(2, 2);
    const QMap<QString, QString> expected{{QStringLiteral("Ada"), ATaskRecord::localUserID()},
                                          {QStringLiteral("Bo"), QStringLiteral("m-2")},
                                          {QStringLiteral("Dee"), QStringLiteral("m-3")},
                                          {QStringLiteral("Eve"), ATaskRecord::localUserID()}};
    EXPECT_EQ(users->userMapping(), expected);

    shown->importButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(asked, 1);
    QMap<QString, QString> stored;
    for (ManagedObject* record :
         fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt)) {
        const QTime start = record->value(QStringLiteral("timeStart")).toDateTime().toLocalTime().time();
        stored.insert(start.toString(QStringLiteral("HH:mm")),
                      record->value(QStringLiteral("userID")).toString());
        EXPECT_EQ(record->value(QStringLiteral("source")).toInt(), int(SourceType::team));
    }
    EXPECT_EQ(stored, (QMap<QString, QString>{{QStringLiteral("09:00"), ATaskRecord::localUserID()},
                                              {QStringLiteral("10:00"), QStringLiteral("m-2")},
                                              {QStringLiteral("11:00"), QStringLiteral("m-3")},
                                              {QStringLiteral("12:00"), ATaskRecord::localUserID()}}));
}

TEST_F(DialogCSVImportTest, WithoutMembersTheUsersAreImportedAsTheFileNamesThem) {
    const auto shown = dialog("task,date,start_time,end_time,user\nWrite,2024-03-18,09:00,10:00,Ada\n",
                              [](std::function<void(const QList<TeamMember>&)> deliver) { deliver({}); });
    shown->skipHeaderCheckbox()->click();
    shown->importButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_FALSE(shown->userAssigner());
    const QList<ManagedObject*> records =
        fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->value(QStringLiteral("userID")).toString(), QStringLiteral("Ada"));
    EXPECT_EQ(records.first()->value(QStringLiteral("source")).toInt(), int(SourceType::local));
}
