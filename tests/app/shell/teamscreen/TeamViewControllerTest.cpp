#include "TeamScreenFixture.h"

#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/controls/RecordsCell.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/teamscreen/TeamTaskAssignmentForm.h"
#include "app/Classes/teamscreen/TeamViewController.h"

#include "Plinth/Localization.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

class Subtitles : public QObject, public ScreenViewControllerSubtitleDelegate {
public:
    void subtitleChanged(const QString& subtitle) override { last = subtitle; }
    QString last;
};

// The team screen in its container on the offscreen display, for the administrator "Ada"
// of the team "Crew" with five more members.
class TeamViewControllerTest : public TeamScreenFixture {
protected:
    void SetUp() override {
        TeamScreenFixture::SetUp();
        QJsonObject admin = memberJSON(QStringLiteral("m-ada"), QStringLiteral("Ada"), 1, 99);
        signIn(admin);
        QJsonObject bo = memberJSON(QStringLiteral("m-bo"), QStringLiteral("Bo <b>bold</b>"), 1, 99);
        bo.insert("assigned", QJsonArray{QStringLiteral("P-1")});
        QJsonObject cy = memberJSON(QStringLiteral("m-cy"), QStringLiteral("سارة 🙂"), 1, 0);
        QJsonObject di = memberJSON(QStringLiteral("m-di"), QStringLiteral("Di"), 0);
        di.insert("assigned", QJsonArray{QStringLiteral("P-gone")});
        cy.insert("working_times", QStringLiteral("1,2,3"));
        for (const QJsonObject& member :
             {bo, cy, di, memberJSON(QStringLiteral("m-ed"), QStringLiteral("Ed"), -1),
              memberJSON(QStringLiteral("m-fe"), QStringLiteral("Fe"), -1)})
            server.addAccount(member, QStringLiteral("pw"), QStringLiteral("Crew"));

        screen = std::make_shared<TeamViewController>(services());
        screen->setURLOpener([this](const QUrl& url) { opened << url; });
        sidebar = std::make_shared<SidebarViewController>(screen);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ScreenView::widget(*sidebar));
        window.resize(1300, 700);
        window.show();
        sidebar->setSubtitleDelegate(&subtitles);
        sidebar->viewWillAppear();
        screen->viewWillAppear();
        screen->viewDidAppear();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->members().size() == 6; }, 20000));
    }
    void TearDown() override {
        sidebar.reset();
        screen.reset();
        TeamScreenFixture::TearDown();
    }

    int rowOf(const QString& memberID) const {
        for (int row = 0; row < screen->tableViewView()->dataList().size(); ++row)
            if (const auto member = screen->memberAt(row); member && member->id() == memberID)
                return row;
        return -1;
    }
    QString text(int row, qint64 column) const {
        auto* cell = dynamic_cast<RecordsCell*>(screen->view(row));
        return cell && cell->columnView(column) ? cell->columnView(column)->label()->text() : QString();
    }

    QWidget window;
    Subtitles subtitles;
    std::shared_ptr<TeamViewController> screen;
    std::shared_ptr<SidebarViewController> sidebar;
    QList<QUrl> opened;
};

} // namespace

TEST_F(TeamViewControllerTest, theTableShowsHeaderMembersSumAndFooterWithTheirTotals) {
    const QList<QVariant>& list = screen->tableViewView()->dataList();
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.first().value<TeamListItem>().kind, TeamListItem::Kind::header);
    EXPECT_EQ(list.at(7).value<TeamListItem>().kind, TeamListItem::Kind::sum);
    EXPECT_EQ(list.last().value<TeamListItem>().kind, TeamListItem::Kind::footer);
    for (int row : {0, 7, 8})
        EXPECT_FALSE(screen->canSelect(row));
    EXPECT_EQ(screen->height(3), 50);

    EXPECT_EQ(screen->activeMembers(), 3);
    EXPECT_EQ(screen->nonActivatedMembers(), 1);
    EXPECT_EQ(screen->disabledMembers(), 2);
    EXPECT_EQ(subtitles.last,
              localized(QStringLiteral("MainNavTeamSubtitle")).arg(QStringLiteral("Crew")).arg(6));
    EXPECT_EQ(
        text(7, 1),
        localized(QStringLiteral("TeamMembersTotalActive")).arg(QStringLiteral("4"), QStringLiteral("2")));
    // Six weeks of 40 hours: the damaged "1,2,3" reads as the default week.
    EXPECT_DOUBLE_EQ(screen->totalWorkingTimes(), 6 * 40 * 3600.0);
    EXPECT_EQ(text(0, 1), localized(QStringLiteral("TeamMembersNameEmailColumn")));

    const int bo = rowOf(QStringLiteral("m-bo"));
    EXPECT_EQ(text(bo, 1), QStringLiteral("Bo <b>bold</b>")) << "names are plain text";
    EXPECT_EQ(text(bo, 2), localized(QStringLiteral("TeamMemberAdmin")));
    EXPECT_EQ(text(rowOf(QStringLiteral("m-di")), 4),
              localized(QStringLiteral("TeamMemberStatusNotActivated")));
    EXPECT_EQ(text(rowOf(QStringLiteral("m-ed")), 4),
              localized(QStringLiteral("TeamMemberStatusNeverLoggedIn")));
}

TEST_F(TeamViewControllerTest, withoutATeamServerTheScreenSaysSoAndWhereToSetOne) {
    world->apiClient().setEndpointURL(QString());
    screen->viewWillAppear();
    const QList<QVariant>& list = screen->tableViewView()->dataList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().value<TeamListItem>().kind, TeamListItem::Kind::noServer);
    EXPECT_EQ(text(0, 0), localized(QStringLiteral("TeamScreenNoServer"))
                              .arg(QStringLiteral("File"), localized(QStringLiteral("MainMenuTeamLogin"))));
    EXPECT_FALSE(screen->canSelect(0));
    EXPECT_TRUE(screen->members().isEmpty()) << "no member out of reach is offered for editing";
}

TEST_F(TeamViewControllerTest, theOwnAdministratorRowOpensTheTeamDeletionPageAndDeletesNothing) {
    // Named on the server as well: a team sync still under way reports the server's name.
    server.setTeamName(QStringLiteral("t-1"), QStringLiteral("Crew & Co #1"));
    world->teamSession().setTeamName(QStringLiteral("Crew & Co #1"));
    // The members' reload and the team sync the screen started may still arrive; what counts is
    // that nothing is deleted.
    const auto deletionsSent = [&] {
        const QList<TestTeamServer::Seen> seen = server.requests();
        return std::count_if(seen.begin(), seen.end(),
                             [](const TestTeamServer::Seen& request) { return request.method == "DELETE"; });
    };
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    screen->perform(TeamViewController::MemberAction::deleteMember, rowOf(QStringLiteral("m-ada")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty(); }));
    const QUrl url = opened.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("email", QUrl::FullyDecoded), QStringLiteral("m-ada@example.org"));
    EXPECT_EQ(query.queryItemValue("team_name", QUrl::FullyDecoded), QStringLiteral("Crew & Co #1"));
    EXPECT_EQ(query.queryItems().size(), 3) << "the name's & adds no item";
    TestSupport::spinFor(200);
    EXPECT_EQ(deletionsSent(), 0);

    // Another administrator is a member like any other.
    server.script("DELETE /v1/user", {{200, "{}"}});
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    screen->perform(TeamViewController::MemberAction::deleteMember, rowOf(QStringLiteral("m-bo")));
    EXPECT_EQ(awaitRequest("DELETE /v1/user").value("id").toString(), QStringLiteral("m-bo"));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(TeamViewControllerTest, theOwnRowIsKnownByTheSignedInMembersIdentifierWhereTheFlagIsMissing) {
    QJsonArray list;
    for (const QString& id : {QStringLiteral("m-ada"), QStringLiteral("m-bo")})
        list.append(memberJSON(id, id, 1, 99));
    server.script("GET /v1/team/members", {{200, QJsonDocument(QJsonObject{{"data", list}}).toJson()}});
    world->membersModel().refresh(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->members().size() == 2; }, 20000));
    ASSERT_FALSE(screen->memberAt(rowOf(QStringLiteral("m-ada")))->isMe());
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    screen->perform(TeamViewController::MemberAction::deleteMember, rowOf(QStringLiteral("m-ada")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("email", QUrl::FullyDecoded),
              QStringLiteral("m-ada@example.org"));
    EXPECT_TRUE(server.requests("DELETE /v1/user").isEmpty());
}

TEST_F(TeamViewControllerTest, appliedAssignmentsSendEveryMembersItemsThenRefreshAndSync) {
    Project* project = world->model().createProject(SourceType::team);
    const QString p1 = project->uniqueID();
    const int bob = rowOf(QStringLiteral("m-bo"));
    const int cy = rowOf(QStringLiteral("m-cy"));
    screen->tableViewView()->selectRow(bob, false);
    screen->tableViewView()->selectRow(cy, true);
    ASSERT_EQ(screen->selectedUserIDs(), (QSet<QString>{QStringLiteral("m-bo"), QStringLiteral("m-cy")}));
    FormTaskSelection& selection = screen->taskAssignmentForm().taskSelectionElement();
    EXPECT_TRUE(selection.enabled());
    EXPECT_EQ(selection.allSelectionIdentifiers(), screen->selectedUserIDs());

    selection.setSelectedTasks({{p1, {QStringLiteral("m-bo"), QStringLiteral("m-cy")}}});
    screen->updateSelectedProjects();
    server.script("POST /v1/projects/assign", {{200, "{}"}});
    const int fetches = server.requests("GET /v1/team/members").size();
    const int syncs = server.requests("POST /v1/sync").size();
    screen->applyAssignments();
    const QJsonArray members = awaitRequest("POST /v1/projects/assign").value("members").toArray();
    ASSERT_EQ(members.size(), 6) << "every member of the list";
    QHash<QString, QJsonArray> sent;
    for (const QJsonValue& member : members)
        sent.insert(member.toObject().value("id").toString(), member.toObject().value("projects").toArray());
    EXPECT_EQ(sent.value("m-bo"), QJsonArray{p1});
    EXPECT_EQ(sent.value("m-cy"), QJsonArray{p1});
    EXPECT_EQ(sent.value("m-di"), QJsonArray{}) << "unchanged, and only objects this store holds";
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.requests("GET /v1/team/members").size() > fetches; }, 20000))
        << "a forced refresh";
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return server.requests("POST /v1/sync").size() > syncs; }, 20000))
        << "and a sync";
    EXPECT_TRUE(screen->selectedUserIDs().isEmpty());
}

TEST_F(TeamViewControllerTest, theContextMenuOffersEditAndDeleteOnlyOnMemberRows) {
    struct Case {
        int row;
        bool member;
    };
    for (const Case& c : {Case{0, false}, Case{7, false}, Case{rowOf(QStringLiteral("m-cy")), true}}) {
        screen->tableViewView()->tableView()->clearSelection();
        if (c.member)
            screen->tableViewView()->selectRow(c.row, false);
        EXPECT_EQ(screen->isActionEnabled(TeamViewController::MemberAction::edit), c.member) << c.row;
        EXPECT_EQ(screen->isActionEnabled(TeamViewController::MemberAction::deleteMember), c.member) << c.row;
        EXPECT_TRUE(screen->isActionEnabled(TeamViewController::MemberAction::newMember));
    }
}

TEST_F(TeamViewControllerTest, aReloadSelectsTheSameMembersAgainAtTheirNewRows) {
    const int before = rowOf(QStringLiteral("m-cy"));
    screen->tableViewView()->selectRow(before, false);
    server.addAccount(memberJSON(QStringLiteral("m-aa"), QStringLiteral("Aa")), QStringLiteral("pw"),
                      QStringLiteral("Crew"));
    world->membersModel().refresh(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->members().size() == 7; }, 20000));
    const int after = rowOf(QStringLiteral("m-cy"));
    EXPECT_EQ(after, before + 1) << "a member sorted before it";
    EXPECT_EQ(screen->tableViewView()->selectedRows(), QList<int>{after});
    EXPECT_EQ(screen->selectedUserIDs(), QSet<QString>{QStringLiteral("m-cy")});
}

TEST_F(TeamViewControllerTest, ticksNotYetAppliedOutlastAReloadOfTheMembers) {
    Project* project = world->model().createProject(SourceType::team);
    const QString p1 = project->uniqueID();
    FormTaskSelection& selection = screen->taskAssignmentForm().taskSelectionElement();
    selection.reload();
    screen->tableViewView()->selectRow(rowOf(QStringLiteral("m-cy")), false);
    selection.selectAllNoneButton()->click();
    ASSERT_EQ(selection.selectedTasks().value(p1), QSet<QString>{QStringLiteral("m-cy")});

    // Another administrator invites a member meanwhile; the list comes in again.
    server.addAccount(memberJSON(QStringLiteral("m-aa"), QStringLiteral("Aa"), 0), QStringLiteral("pw"),
                      QStringLiteral("Crew"));
    world->membersModel().refresh(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->members().size() == 7; }, 20000));
    EXPECT_EQ(selection.state(project), Qt::Checked) << "the tick is still shown";

    server.script("POST /v1/projects/assign", {{200, "{}"}});
    dynamic_cast<FormButtonCore&>(screen->taskAssignmentForm().saveChangesElement()).click();
    QHash<QString, QJsonArray> sent;
    for (const QJsonValue& member : awaitRequest("POST /v1/projects/assign").value("members").toArray())
        sent.insert(member.toObject().value("id").toString(), member.toObject().value("projects").toArray());
    EXPECT_EQ(sent.value("m-cy"), QJsonArray{p1});
    EXPECT_EQ(sent.value("m-bo"), QJsonArray{}) << "P-1 is no object of this store";
    EXPECT_TRUE(sent.contains("m-aa")) << "the new member is sent with the others";
}
