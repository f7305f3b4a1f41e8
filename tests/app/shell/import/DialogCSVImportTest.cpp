#include "ImportFixture.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/DialogCSVImportViewController.h"

#include "Plinth/Localization.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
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
    EXPECT_TRUE(shown->skipHeaderCheckbox()->isChecked()) << "the first row names fields";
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
    EXPECT_FALSE(shown->csvImporter().skipHeaderRow());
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
    working->importButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    ASSERT_EQ(alerts.size(), 3);
    EXPECT_EQ(alerts.last(), localized(QStringLiteral("ImportDoneTitle")) + QStringLiteral(": ") +
                                 localized(QStringLiteral("ImportSuccessOne")).arg(1));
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

TEST_F(DialogCSVImportTest, WithoutMembersTheUsersAreImportedAsTheFileNamesThemAndNoNameIsTheLocalUser) {
    // The second row is how the export writes one of the local user's own records.
    const auto shown = dialog("task,date,start_time,end_time,user\n"
                              "Write,2024-03-18,09:00,10:00,Ada\n"
                              "Write,2024-03-19,09:00,10:00,\n",
                              [](std::function<void(const QList<TeamMember>&)> deliver) { deliver({}); });
    shown->importButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_FALSE(shown->userAssigner());
    const QList<ManagedObject*> records =
        fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(records.size(), 2);
    QMap<int, QString> userByDay;
    for (ManagedObject* record : records) {
        userByDay.insert(record->value(QStringLiteral("timeStart")).toDateTime().date().day(),
                         record->value(QStringLiteral("userID")).toString());
        EXPECT_EQ(record->value(QStringLiteral("source")).toInt(), int(SourceType::local));
    }
    EXPECT_EQ(userByDay, (QMap<int, QString>{{18, QStringLiteral("Ada")}, {19, ATaskRecord::localUserID()}}));
}

TEST_F(DialogCSVImportTest, TheColumnsAreGuessedFromTheirNamesAndTheirValues) {
    const struct {
        const char* sentence;
        QByteArray file;
        bool header;
        QStringList keys;
    } cases[] = {
        {"times of day under the names of moments, a plural name",
         "date,start,end,project,task,notes\n2024-03-18,09:00,10:30,Web,Write,Call\n",
         true,
         {"date", "start_time", "end_time", "project", "task", "note"}},
        {"titles in any spacing, moments under the names of times",
         "Start Time;END-TIME;Sub-task;Comment\n2024-03-18 09:00;2024-03-18 10:00;Draft;Call\n",
         true,
         {"start", "end", "subtask", "note"}},
        {"a file without names is told by its values",
         "2024-03-18,09:00,10:30,Write\n2024-03-19,11:00,12:00,Read\n",
         false,
         {"date", "start_time", "end_time", ""}},
        {"a first row of values is no header though a value is a field's name",
         "2024-03-18,09:00,Task\n",
         false,
         {"date", "start_time", ""}},
    };
    for (const auto& guessed : cases) {
        const auto shown = dialog(guessed.file);
        EXPECT_EQ(shown->skipHeaderCheckbox()->isChecked(), guessed.header) << guessed.sentence;
        EXPECT_EQ(shown->csvImporter().skipHeaderRow(), guessed.header) << guessed.sentence;
        EXPECT_EQ(shown->rowAssigner().selectedCSVColumns(), guessed.keys) << guessed.sentence;
    }

    const auto first = dialog(cases[0].file);
    first->importButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000))
        << alerts.join(u'\n').toStdString();
    const QList<ManagedObject*> records =
        fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->value(QStringLiteral("timeStart")).toDateTime(),
              QDateTime(QDate(2024, 3, 18), QTime(9, 0)));
    EXPECT_EQ(records.first()->value(QStringLiteral("timeEnd")).toDateTime(),
              QDateTime(QDate(2024, 3, 18), QTime(10, 30)));
    EXPECT_EQ(records.first()->value(QStringLiteral("note")).toString(), QStringLiteral("Call"));
}

TEST_F(DialogCSVImportTest, RowsThatFailNameTheirColumnAndValue) {
    const auto times = dialog("date,start_time,end_time,task\n2024-03-18,9h,10:00,Write\n");
    times->importButton()->click();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.last().contains(localized(QStringLiteral("CSVImportUnreadTime"))
                                           .arg(QStringLiteral("2"), QStringLiteral("2"),
                                                localized(QStringLiteral("CSVColumn_start_time")),
                                                QStringLiteral("9h"))))
        << alerts.last().toStdString();
    EXPECT_TRUE(alerts.last().contains(QStringLiteral("HH:mm")));
    EXPECT_FALSE(alerts.last().contains(localized(QStringLiteral("ImportCSVDateForms")).arg(QString())))
        << "the dates are not to blame";

    const auto unassigned = dialog("project,task\nWeb,Write\n");
    unassigned->importButton()->click();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.last().contains(localized(QStringLiteral("ImportCSVNoDateColumn"))))
        << alerts.last().toStdString();
}

TEST_F(DialogCSVImportTest, TheEndOfTheImportSaysWhatItStoredAndLeftOutAndClosesTheWindow) {
    const QString path = home.filePath(QStringLiteral("ended.csv"));
    ASSERT_TRUE(TestSupport::writeFile(path, "date,start,end,task\n"
                                             "2024-03-18,09:00,10:00,Write\n"
                                             "2024-03-19,25:99,10:00,Write\n"));
    auto importer = std::make_shared<CSVImporter>(path, model(), world->syncController(), world->formatter());
    auto controller = std::make_shared<DialogCSVImportViewController>(importer, false);
    controller->setAlertPresenter([this](const QString& title, const QString& message) {
        alerts.append(title + QStringLiteral(": ") + message);
    });
    int ended = 0;
    controller->setImportEnded([&ended] { ++ended; });
    std::weak_ptr<DialogCSVImportViewController> watched = controller;
    QPointer<DetachedWindow> window =
        DetachedWindow::make(controller, localized(QStringLiteral("ImportTitle")), false, false, true);
    window->show(false, world->model().localPreferences().defaults());
    QPushButton* button = controller->importButton();
    controller.reset();
    button->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty() && !window; }, 20000));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(watched.expired());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(),
              localized(QStringLiteral("ImportDoneTitle")) + QStringLiteral(": ") +
                  localized(QStringLiteral("ImportSuccessOne")).arg(1) + u'\n' +
                  localized(QStringLiteral("ImportLeftOut")) + u'\n' +
                  localized(QStringLiteral("CSVImportLeftOutUnusableOne"))
                      .arg(QStringLiteral("1"), QStringLiteral("3")) +
                  u'\n' +
                  localized(QStringLiteral("CSVImportUnreadTime"))
                      .arg(QStringLiteral("3"), QStringLiteral("2"),
                           localized(QStringLiteral("CSVColumn_start_time")), QStringLiteral("25:99")));
}

TEST_F(DialogCSVImportTest, TheFieldMenusFitTheScreenAndKeepTheirWidth) {
    const auto shown = dialog("date,start,end,project,task,notes\n2024-03-18,09:00,10:30,Web,Write,Call\n");
    QWidget* widget = ScreenView::widget(*shown);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    widget->resize(600, 420);
    // The last row's menu stands near the foot of the screen.
    widget->move(screen.left() + 20, screen.bottom() - 440);
    widget->show();
    QApplication::processEvents();
    QTableView* table = shown->tableView();
    const auto menuOf = [table](int row) {
        return qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(row, 1)));
    };
    QComboBox* last = menuOf(5);
    ASSERT_TRUE(last);
    last->showPopup();
    QApplication::processEvents();
    QWidget* popup = last->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(screen.contains(popup->frameGeometry())) << "the list runs off the screen";
    EXPECT_GT(last->view()->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    last->hidePopup();

    const auto widthsHold = [&](const char* sentence) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            QComboBox* menu = menuOf(row);
            ASSERT_TRUE(menu);
            EXPECT_GE(table->columnWidth(1), menu->sizeHint().width()) << sentence << ", row " << row;
        }
    };
    widthsHold("at the start");
    const int width = table->columnWidth(1);
    QComboBox* first = menuOf(0);
    const int note = choiceOf(shown->rowAssigner(), 0, localized(QStringLiteral("CSVColumn_note")));
    first->setCurrentIndex(note);
    Q_EMIT first->activated(note);
    QApplication::processEvents();
    EXPECT_EQ(shown->rowAssigner().selectedCSVColumns().first(), QStringLiteral("note"));
    EXPECT_EQ(table->columnWidth(1), width);
    widthsHold("after a change");
    widget->hide();
}
