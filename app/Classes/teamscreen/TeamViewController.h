#pragma once

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenViewController.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/teamscreen/TeamFormServices.h"

#include "PlinthWidgets/CustomTableView.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

class Form;
class QMenu;
class RecordsCell;
class TeamTaskAssignmentForm;

// A row of the team screen's table as the table's diff sees it: a member row is the same
// row as long as the member's id is.
struct TeamListItem {
    enum class Kind { loading, header, member, sum, footer, noServer };
    Kind kind = Kind::loading;
    QString memberID;
    bool operator==(const TeamListItem& other) const = default;
};
Q_DECLARE_METATYPE(TeamListItem)

// The administrator's team screen: every member with activation state, name and e-mail,
// role, weekly target and last sync, a totals row, and beside the table the assignment of
// the team's projects to the selected members. Members are added, edited and deleted
// here; the administrator's own row leads to the web page that deletes the whole team.
class TeamViewController : public ScreenViewController,
                           public CustomTableViewViewDataDelegate,
                           public CustomTableViewKeyDelegate,
                           public MainMenuItemDelegate {
public:
    enum class MemberAction { edit = 0, newMember = 1, deleteMember = 2 };
    using URLOpener = std::function<void(const QUrl& url)>;

    static constexpr double rowHeight = 50;
    // Member and data events in a burst reload once.
    static constexpr double reloadDelay = 0.1;

    explicit TeamViewController(TeamFormServices services);
    ~TeamViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    void reloadMembers();
    void perform(MemberAction action, int row);
    void confirmDeletion(const TeamMember& member);
    void deleteMember(const TeamMember& member);
    // The address of the web page on which the administrator deletes the team; none when it
    // is no web address.
    std::optional<QUrl> teamDeletionURL(const TeamMember& member) const;
    void openTeamDeletionPage(const TeamMember& member);
    void selectionDidChange(const QList<int>& rows) override;
    void updateSelectedProjects();
    void applyAssignments();
    void showTaskAssignmentForm();
    // The desktop's browser unless a test opens instead.
    void setURLOpener(URLOpener opener);

    // The member at a row of the list; none for the other rows.
    std::optional<TeamMember> memberAt(int row) const;
    const QList<TeamMember>& members() const { return m_members; }
    const QSet<QString>& selectedUserIDs() const { return m_selectedUserIDs; }
    const QHash<QString, QSet<QString>>& selectedProjectsPerMember() const {
        return m_selectedProjectsPerMember;
    }
    int activeMembers() const { return m_activeMembers; }
    int nonActivatedMembers() const { return m_nonActivatedMembers; }
    int disabledMembers() const { return m_disabledMembers; }
    double totalWorkingTimes() const { return m_totalWorkingTimes; }
    CustomTableViewView* tableViewView() const { return m_tableViewView; }
    TeamTaskAssignmentForm& taskAssignmentForm() const { return *m_taskAssignmentForm; }
    // The row of the open context menu, else the selected row.
    int menuRow() const;
    // Whether a context-menu entry applies to the menu row.
    bool isActionEnabled(MemberAction action) const;

    // The table's data delegate.
    using ScreenViewController::view;
    bool canSelect(int row) override;
    QWidget* view(int row) override;
    double height(int row) override;
    bool canDrag(int) override { return false; }
    void moveRows(const QList<int>&, int) override {}
    void didSelect(QWidget* view, int row) override;
    void didDeselect(QWidget* view, int row) override;
    QAction* leadingAction(int) override { return nullptr; }
    QAction* trailingAction(int) override { return nullptr; }
    void tableViewDidScroll() override {}

    // Return, space and a double click edit the selected member.
    void enterPressed(CustomTableView* tableView, int row) override;
    void spacePressed(CustomTableView* tableView, int row) override;
    void leftPressed(CustomTableView*, int) override {}
    void rightPressed(CustomTableView*, int) override {}
    void doubleClicked(CustomTableView* tableView, int row) override;

    void updateMainMenuItem(QAction* item) override;
    bool validateMainMenuItem(QAction* item) override;
    void performMainMenuItem(MainMenuItem item) override;

protected:
    ControllerView* makeView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupOptionsBar();
    void setupContextMenu();
    void setupTableView();
    void layoutViews();
    QWidget* anchorForRow(int row) const;
    RecordsCell* dequeueRecordsCell();
    void fillMemberRow(RecordsCell& cell, const TeamMember& member) const;
    void assignmentsApplied();
    QString durationText(double seconds) const;

    TeamFormServices m_services;
    QPointer<CustomTableViewView> m_tableViewView;
    QList<TeamMember> m_members;
    QHash<QString, qsizetype> m_memberRows;
    QSet<QString> m_selectedUserIDs;
    QHash<QString, QSet<QString>> m_selectedProjectsPerMember;
    std::shared_ptr<TeamTaskAssignmentForm> m_taskAssignmentForm;
    QPointer<RoundedButton> m_newMemberButton;
    QPointer<QMenu> m_contextMenu;
    int m_activeMembers = 0;
    int m_nonActivatedMembers = 0;
    int m_disabledMembers = 0;
    double m_totalWorkingTimes = 0;
    URLOpener m_openURL;
};
