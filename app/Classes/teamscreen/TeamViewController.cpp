#include "app/Classes/teamscreen/TeamViewController.h"

#include "app/Classes/controls/EmptyListEntryCell.h"
#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/RecordsCell.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/rows/EmptyCellData.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/teamscreen/CreateTeamForm.h"
#include "app/Classes/teamscreen/MemberForm.h"
#include "app/Classes/teamscreen/TeamTaskAssignmentForm.h"

#include "Plinth/Clock.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "Plinth/RelativeTime.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/RoundedButton.h"
#include "Vellum/FormElementButton.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QEvent>
#include <QtCore/QUrlQuery>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

namespace {

const QString kRecordsCellIdentifier = QStringLiteral("RecordsCell");
const QString kEmptyCellIdentifier = QStringLiteral("EmptyListEntryCell");

using CellType = RecordCellConfiguration::CellType;
using Kind = TeamListItem::Kind;

RecordCellConfiguration column(CellType type, double width, Qt::Alignment alignment, qint64 tag) {
    RecordCellConfiguration configuration;
    configuration.type = type;
    configuration.maxWidth = width;
    configuration.minWidth = width;
    configuration.widthRatio = 1.0;
    configuration.alignment = alignment;
    configuration.tag = tag;
    return configuration;
}

QList<RecordCellConfiguration> columns(Kind kind) {
    if (kind == Kind::footer || kind == Kind::noServer)
        return {column(CellType::multilineBig, 0, Qt::AlignHCenter, 0)};
    const bool member = kind == Kind::member;
    const bool sum = kind == Kind::sum;
    return {
        column(CellType::state, 30, Qt::AlignLeft, 0),
        column(member ? CellType::double_
               : sum  ? CellType::multiline
                      : CellType::single,
               0, Qt::AlignLeft, 1),
        column(member ? CellType::multiline : CellType::single, 80, Qt::AlignLeft, 2),
        column(member ? CellType::singleBig : CellType::single, 60, Qt::AlignRight, 3),
        column(member ? CellType::multiline : CellType::single, 110, Qt::AlignRight, 4),
    };
}

QColor stateColor(TeamMember::ActiveState state) {
    switch (state) {
    case TeamMember::ActiveState::active:
        return NamedColors::named(QStringLiteral("textStateAllFine"));
    case TeamMember::ActiveState::notActived:
        return NamedColors::named(QStringLiteral("disabledButtonColor"));
    case TeamMember::ActiveState::disabled:
        return NamedColors::named(QStringLiteral("textStateWarning"));
    }
    return NamedColors::named(QString());
}

// Tags of the main menu's commands that have no meaning on this screen.
bool hiddenOnTeamScreen(int tag) {
    return (tag >= 200 && tag <= 204) || tag == 307 || tag == 309 || tag == 310 || tag == 311 || tag == 401 ||
           tag == 402;
}

} // namespace

TeamViewController::TeamViewController(TeamFormServices services)
    : m_services(std::move(services)), m_tableViewView(new CustomTableViewView),
      m_taskAssignmentForm(
          std::make_shared<TeamTaskAssignmentForm>(m_services.model, FormViewFactory::shared())),
      m_newMemberButton(new RoundedButton),
      m_openURL([](const QUrl& url) { QDesktopServices::openUrl(url); }) {}

TeamViewController::~TeamViewController() {
    if (m_tableViewView)
        m_tableViewView->setDelegate(nullptr);
    m_services.model.removeObserver(this);
    m_services.membersModel.removeObserver(this);
    Theme::shared().removeObserver(this);
    if (m_tableViewView && !m_tableViewView->parent())
        delete m_tableViewView.data();
    if (optionsBarButtons().isEmpty())
        delete m_newMemberButton.data();
}

ControllerView* TeamViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    return view;
}

void TeamViewController::viewDidLoad() {
    ScreenViewController::viewDidLoad();
    using ModelEvent = DataModel::Event;
    for (ModelEvent event :
         {ModelEvent::projectsTasksChanged, ModelEvent::taskRecordChanged, ModelEvent::preferencesChanged})
        m_services.model.addObserver(
            this,
            [form = m_taskAssignmentForm](EventProtocol*, const QVariant&) {
                form->taskSelectionElement().reload();
            },
            event, reloadDelay);
    Theme::shared().addObserver(
        this,
        [form = m_taskAssignmentForm](EventProtocol*, const QVariant&) {
            form->taskSelectionElement().reload();
        },
        Theme::Event::changed);
    QPointer<TeamViewController> self(this);
    m_services.membersModel.addObserver(
        this,
        [self](EventProtocol*, const QVariant&) {
            if (!self)
                return;
            // The rows move; the same members are selected again at their new places.
            const QSet<QString> selected = self->m_selectedUserIDs;
            self->m_tableViewView->tableView()->clearSelection();
            self->m_selectedUserIDs = selected;
            self->reloadMembers();
        },
        TeamMembersModel::Event::updated, reloadDelay);
    if (SidebarViewController* sidebar = sidebarViewController()) {
        sidebar->addObserver(
            this,
            [self](EventProtocol*, const QVariant&) {
                if (self)
                    self->showTaskAssignmentForm();
            },
            SidebarViewController::Event::sidebarClosed);
    }
    setupOptionsBar();
    setupContextMenu();
    setupTableView();
    layoutViews();
}

void TeamViewController::viewWillAppear() {
    ScreenViewController::viewWillAppear();
    SidebarViewController* sidebar = sidebarViewController();
    if (sidebar && !sidebar->rightViewController())
        showTaskAssignmentForm();
    if (m_services.apiClient.endpointURL().isEmpty())
        reloadMembers();
    else
        m_services.membersModel.refresh(true);
}

void TeamViewController::viewDidAppear() {
    ScreenViewController::viewDidAppear();
    if (m_tableViewView->window())
        m_tableViewView->tableView()->setFocus();
    m_taskAssignmentForm->taskSelectionElement().reload();
}

bool TeamViewController::eventFilter(QObject* watched, QEvent* event) {
    QWidget* root = dynamic_cast<QWidget*>(loadedView());
    if (watched == root && event->type() == QEvent::Resize)
        layoutViews();
    // Leaving the screen applies assignments that were ticked but not applied.
    if (watched == root && event->type() == QEvent::Hide && m_taskAssignmentForm->hasChanges())
        applyAssignments();
    return ScreenViewController::eventFilter(watched, event);
}

void TeamViewController::setupOptionsBar() {
    QPointer<TeamViewController> self(this);
    m_newMemberButton->setTitle(localized(QStringLiteral("TeamMemberNewButton")));
    m_newMemberButton->clickedHandler = [self](RoundedButton* button, ClickType, int) {
        if (self)
            self->showFormPopover(
                std::make_shared<MemberForm>(self->m_services, std::nullopt, FormViewFactory::shared()),
                button, self->m_services.model);
    };
    auto* renameButton = new RoundedButton;
    renameButton->setTitle(localized(QStringLiteral("TeamRenameTeam")));
    renameButton->clickedHandler = [self](RoundedButton* button, ClickType, int) {
        if (self)
            self->showFormPopover(
                std::make_shared<RenameTeamForm>(self->m_services, FormViewFactory::shared()), button,
                self->m_services.model);
    };
    auto* logoutButton = new RoundedButton;
    logoutButton->setTitle(localized(QStringLiteral("TeamMemberLogout")));
    logoutButton->clickedHandler = [self](RoundedButton*, ClickType, int) {
        if (self)
            self->m_services.apiClient.logout(false);
    };
    setOptionsBarButtons({OptionsBarButton{m_newMemberButton.data(), true},
                          OptionsBarButton{renameButton, false}, OptionsBarButton{logoutButton, false}});
}

void TeamViewController::setupContextMenu() {
    m_contextMenu = new QMenu(m_tableViewView->tableView());
    const char* titles[] = {"TeamMemberEditButton", "TeamMemberNewButton", "TeamMemberDeleteButton"};
    for (int tag = 0; tag < 3; ++tag) {
        const QString title = localized(QLatin1String(titles[tag]));
        if (title.isEmpty()) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction* action = m_contextMenu->addAction(title);
        action->setData(tag);
        QPointer<TeamViewController> self(this);
        QObject::connect(action, &QAction::triggered, m_contextMenu, [self, tag] {
            if (self)
                self->perform(static_cast<MemberAction>(tag), self->menuRow());
        });
    }
    QPointer<TeamViewController> self(this);
    QObject::connect(m_contextMenu, &QMenu::aboutToShow, m_contextMenu, [self] {
        if (!self)
            return;
        for (QAction* action : self->m_contextMenu->actions())
            if (!action->isSeparator())
                action->setEnabled(self->isActionEnabled(static_cast<MemberAction>(action->data().toInt())));
    });
    m_tableViewView->tableView()->setMenu(m_contextMenu);
}

void TeamViewController::setupTableView() {
    QWidget* root = ScreenView::widget(*this);
    m_tableViewView->setParent(root);
    CustomTableView* table = m_tableViewView->tableView();
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setKeyDelegate(this);
    m_tableViewView->setDelegate(this);
    m_tableViewView->setEnableDrag(false);
    FormTaskSelection& selection = m_taskAssignmentForm->taskSelectionElement();
    selection.setEnabled(false);
    selection.outlineView()->setEnabled(false);
    QPointer<TeamViewController> self(this);
    m_taskAssignmentForm->assignmentsChanged = [self](TeamTaskAssignmentForm&) {
        if (self)
            self->updateSelectedProjects();
    };
    m_taskAssignmentForm->applyChangesButtonClicked = [self] {
        if (self)
            self->applyAssignments();
    };
    root->installEventFilter(this);
}

void TeamViewController::layoutViews() {
    if (QWidget* root = dynamic_cast<QWidget*>(loadedView()))
        m_tableViewView->setGeometry(0, 0, root->width(), root->height());
}

void TeamViewController::setURLOpener(URLOpener opener) {
    m_openURL = std::move(opener);
}

void TeamViewController::reloadMembers() {
    if (!subtitleDelegate())
        return;
    if (m_tableViewView->dataList().isEmpty())
        m_tableViewView->setDataList({QVariant::fromValue(TeamListItem{Kind::loading, {}})});
    const QString teamName = m_services.teamSession.teamName().value_or(QString());
    setSubtitle(teamName);

    // Without a team server the cached members are out of reach: the screen says what is
    // missing and where to set it instead.
    if (m_services.apiClient.endpointURL().isEmpty()) {
        m_members.clear();
        m_memberRows.clear();
        m_tableViewView->setDataList({QVariant::fromValue(TeamListItem{Kind::noServer, {}})});
        return;
    }
    // Ticks not yet applied outlast the reload; every other member gets the server's items.
    QHash<QString, QSet<QString>> unapplied;
    if (m_taskAssignmentForm->hasChanges())
        for (const TeamMember& member : std::as_const(m_members)) {
            const QStringList assigned = member.assigned();
            const QSet<QString> edited = m_selectedProjectsPerMember.value(member.id());
            if (edited != QSet<QString>(assigned.begin(), assigned.end()))
                unapplied.insert(member.id(), edited);
        }
    m_members = m_services.membersModel.members();
    m_selectedProjectsPerMember.clear();
    m_memberRows.clear();
    QList<int> reselect;
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        const TeamMember& member = m_members.at(i);
        const QStringList assigned = member.assigned();
        m_selectedProjectsPerMember.insert(
            member.id(), unapplied.contains(member.id()) ? unapplied.value(member.id())
                                                         : QSet<QString>(assigned.begin(), assigned.end()));
        m_memberRows.insert(member.id(), i + 1);
        if (m_selectedUserIDs.contains(member.id()))
            reselect.append(int(i + 1));
    }
    if (m_selectedUserIDs.isEmpty())
        m_tableViewView->tableView()->clearSelection();

    m_activeMembers = m_nonActivatedMembers = m_disabledMembers = 0;
    m_totalWorkingTimes = 0;
    const QDateTime now = Clock::now();
    for (const TeamMember& member : std::as_const(m_members)) {
        switch (member.activated()) {
        case TeamMember::ActiveState::active:
            ++m_activeMembers;
            break;
        case TeamMember::ActiveState::notActived:
            ++m_nonActivatedMembers;
            break;
        case TeamMember::ActiveState::disabled:
            ++m_disabledMembers;
            break;
        }
        m_totalWorkingTimes += member.workingTimes(now).weekTotal();
    }
    setSubtitle(localized(QStringLiteral("MainNavTeamSubtitle")).arg(teamName).arg(m_members.size()));

    QList<QVariant> list;
    list.reserve(m_members.size() + 3);
    list.append(QVariant::fromValue(TeamListItem{Kind::header, {}}));
    for (const TeamMember& member : std::as_const(m_members))
        list.append(QVariant::fromValue(TeamListItem{Kind::member, member.id()}));
    list.append(QVariant::fromValue(TeamListItem{Kind::sum, {}}));
    list.append(QVariant::fromValue(TeamListItem{Kind::footer, {}}));
    m_tableViewView->setDataList(list);
    for (int row : std::as_const(reselect))
        m_tableViewView->selectRow(row, true);
}

std::optional<TeamMember> TeamViewController::memberAt(int row) const {
    const QList<QVariant>& list = m_tableViewView->dataList();
    if (row < 0 || row >= list.size())
        return std::nullopt;
    const TeamListItem item = list.at(row).value<TeamListItem>();
    if (item.kind != Kind::member)
        return std::nullopt;
    const qsizetype index = m_memberRows.value(item.memberID, -1) - 1;
    if (index < 0 || index >= m_members.size())
        return std::nullopt;
    return m_members.at(index);
}

int TeamViewController::menuRow() const {
    const int row = m_tableViewView->tableView()->menuRow();
    return row < 0 ? -1 : m_tableViewView->dataRowOf(row);
}

bool TeamViewController::isActionEnabled(MemberAction action) const {
    return action == MemberAction::newMember || memberAt(menuRow()).has_value();
}

QWidget* TeamViewController::anchorForRow(int row) const {
    if (QWidget* cell = row >= 0 ? m_tableViewView->viewAtRow(row) : nullptr) {
        if (auto* records = dynamic_cast<RecordsCell*>(cell); records && records->columnView(0))
            return records->columnView(0);
        return cell;
    }
    return dynamic_cast<QWidget*>(loadedView());
}

void TeamViewController::perform(MemberAction action, int row) {
    const std::optional<TeamMember> member = memberAt(row);
    switch (action) {
    case MemberAction::edit:
        if (member)
            showFormPopover(std::make_shared<MemberForm>(m_services, member, FormViewFactory::shared()),
                            anchorForRow(row), m_services.model);
        break;
    case MemberAction::newMember:
        showFormPopover(std::make_shared<MemberForm>(m_services, std::nullopt, FormViewFactory::shared()),
                        row < 0 ? m_newMemberButton.data() : anchorForRow(row), m_services.model);
        break;
    case MemberAction::deleteMember:
        if (member)
            confirmDeletion(*member);
        break;
    }
}

void TeamViewController::confirmDeletion(const TeamMember& member) {
    QPointer<TeamViewController> self(this);
    // Only the signed-in administrator's own record stands for the whole team.
    if (m_services.teamSession.isSignedInMember(member) && member.role() == TeamMember::Role::admin) {
        AlertUI::showAlert(localized(QStringLiteral("deleteWarningTextShort")),
                           QStringLiteral("WarningIconUrgent"),
                           localized(QStringLiteral("TeamAdminDeleteInfo")),
                           localized(QStringLiteral("TeamAdminDeleteTeamButton")),
                           localized(QStringLiteral("cancelButtonTitle")), [self, member](bool confirmed) {
                               if (self && confirmed)
                                   self->openTeamDeletionPage(member);
                           });
        return;
    }
    AlertUI::showAlert(localized(QStringLiteral("deleteWarningTextShort")),
                       QStringLiteral("WarningIconUrgent"),
                       localized(QStringLiteral("TeamMemberDeleteInfo")).arg(member.name(), member.name()),
                       localized(QStringLiteral("deleteButtonTitle")),
                       localized(QStringLiteral("cancelButtonTitle")), [self, member](bool confirmed) {
                           if (self && confirmed)
                               self->deleteMember(member);
                       });
}

void TeamViewController::deleteMember(const TeamMember& member) {
    QPointer<TeamViewController> self(this);
    m_services.apiClient.deleteUser(member.id(), [self](bool success) {
        if (!self)
            return;
        if (success) {
            self->m_services.membersModel.refresh(true);
            return;
        }
        AlertUI::showAlert(localized(QStringLiteral("deleteWarningTextShort")), QStringLiteral("WarningIcon"),
                           localized(QStringLiteral("TeamCreateErrorNoAccessRights")),
                           localized(QStringLiteral("okButtonTitle")));
    });
}

std::optional<QUrl> TeamViewController::teamDeletionURL(const TeamMember& member) const {
    QUrl url(localized(QStringLiteral("TeamDeleteURL")), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    QUrlQuery query(url);
    const bool german = QLocale().language() == QLocale::German;
    query.addQueryItem(QStringLiteral("l"), german ? QStringLiteral("de") : QStringLiteral("en"));
    query.addQueryItem(QStringLiteral("email"), member.email());
    query.addQueryItem(QStringLiteral("team_name"), m_services.teamSession.teamName().value_or(QString()));
    // Every reserved character of the values is encoded, so an address or a name with "&",
    // "+" or "#" cannot add or cut a query item.
    QString encoded;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                   QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(encoded, QUrl::StrictMode);
    return url;
}

void TeamViewController::openTeamDeletionPage(const TeamMember& member) {
    if (const std::optional<QUrl> url = teamDeletionURL(member))
        m_openURL(*url);
}

void TeamViewController::selectionDidChange(const QList<int>& rows) {
    QList<TeamMember> selected;
    m_selectedUserIDs.clear();
    for (int row : rows)
        if (const std::optional<TeamMember> member = memberAt(row)) {
            selected.append(*member);
            m_selectedUserIDs.insert(member->id());
        }
    m_taskAssignmentForm->update(selected);
    FormTaskSelection::Selection inverse;
    for (const QString& memberID : std::as_const(m_selectedUserIDs))
        for (const QString& item : m_selectedProjectsPerMember.value(memberID))
            inverse[item].insert(memberID);
    FormTaskSelection& selection = m_taskAssignmentForm->taskSelectionElement();
    const bool enabled = !m_selectedUserIDs.isEmpty();
    selection.setEnabled(enabled);
    selection.outlineView()->setEnabled(enabled);
    selection.setSelectedTasks(inverse);
    selection.setAllSelectionIdentifiers(m_selectedUserIDs);
    selection.reload();
}

void TeamViewController::updateSelectedProjects() {
    const FormTaskSelection::Selection& ticked = m_taskAssignmentForm->taskSelectionElement().selectedTasks();
    for (const QString& memberID : std::as_const(m_selectedUserIDs)) {
        QSet<QString> items;
        for (auto it = ticked.cbegin(); it != ticked.cend(); ++it)
            if (it.value().contains(memberID))
                items.insert(it.key());
        m_selectedProjectsPerMember.insert(memberID, items);
    }
}

void TeamViewController::applyAssignments() {
    m_taskAssignmentForm->taskSelectionElement().setHasChanges(false);
    m_taskAssignmentForm->saveChangesElement().setEnabled(false);
    m_taskAssignmentForm->setNeedsRender(true);
    QPointer<TeamViewController> self(this);
    m_services.apiClient.assignProjects(m_selectedProjectsPerMember, [self](bool) {
        if (self)
            self->assignmentsApplied();
    });
}

void TeamViewController::assignmentsApplied() {
    m_selectedUserIDs.clear();
    m_services.membersModel.refresh(true);
    if (m_services.syncAll)
        m_services.syncAll({});
}

void TeamViewController::showTaskAssignmentForm() {
    SidebarViewController* sidebar = sidebarViewController();
    if (!sidebar)
        return;
    sidebar->showRightViewController(
        std::make_shared<FormViewController>(m_taskAssignmentForm, m_services.model), false, true,
        ScreenView::widget(*this));
}

bool TeamViewController::canSelect(int row) {
    return memberAt(row).has_value();
}

RecordsCell* TeamViewController::dequeueRecordsCell() {
    if (auto* reused = dynamic_cast<RecordsCell*>(m_tableViewView->makeView(kRecordsCellIdentifier)))
        return reused;
    auto* cell = new RecordsCell;
    cell->setObjectName(kRecordsCellIdentifier);
    cell->setShowProgress(false);
    return cell;
}

QString TeamViewController::durationText(double seconds) const {
    return m_services.formatter.duration->decimalString(seconds, false, true, 2);
}

QWidget* TeamViewController::view(int row) {
    const QList<QVariant>& list = m_tableViewView->dataList();
    if (row < 0 || row >= list.size())
        return nullptr;
    const TeamListItem item = list.at(row).value<TeamListItem>();
    if (item.kind == Kind::loading) {
        auto* cell = dynamic_cast<EmptyListEntryCell*>(m_tableViewView->makeView(kEmptyCellIdentifier));
        if (!cell) {
            cell = new EmptyListEntryCell;
            cell->setObjectName(kEmptyCellIdentifier);
        }
        cell->configure(EmptyCellData(EmptyCellData::CellType::loading));
        return cell;
    }
    RecordsCell* cell = dequeueRecordsCell();
    cell->setCellConfigurations(columns(item.kind));
    const QColor title = NamedColors::named(QStringLiteral("titleColor"));
    const auto text = [cell, &title](const QString& value, qint64 column) {
        cell->setText(value, title, std::nullopt, std::nullopt, std::nullopt, std::nullopt, column);
    };
    if (item.kind == Kind::member) {
        if (const std::optional<TeamMember> member = memberAt(row)) {
            fillMemberRow(*cell, *member);
            return cell;
        }
    }
    cell->setHighlightColor(Qt::transparent);
    cell->setCellColor(Qt::transparent);
    switch (item.kind) {
    case Kind::header:
        cell->setState(Qt::transparent, false, 0);
        text(localized(QStringLiteral("TeamMembersNameEmailColumn")), 1);
        text(localized(QStringLiteral("TeamMembersRoleColumn")), 2);
        text(localized(QStringLiteral("TeamMembersWeekColumn")), 3);
        text(localized(QStringLiteral("TeamMembersSyncColumn")), 4);
        break;
    case Kind::sum:
        cell->setState(Qt::transparent, false, 0);
        text(localizedCount(QStringLiteral("TeamMembersTotalActive"), m_activeMembers + m_nonActivatedMembers)
                 .arg(QString::number(m_activeMembers + m_nonActivatedMembers),
                      QString::number(m_disabledMembers)),
             1);
        text(QString(), 2);
        text(durationText(m_totalWorkingTimes), 3);
        text(QString(), 4);
        break;
    case Kind::noServer:
        text(localized(QStringLiteral("TeamScreenNoServer"))
                 .arg(localized(QStringLiteral("MainMenuFile")).remove(QLatin1Char('&')),
                      localized(QStringLiteral("MainMenuTeamLogin"))),
             0);
        break;
    default:
        cell->setText(QString(), QColor(Qt::transparent), std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt, 0);
        break;
    }
    return cell;
}

void TeamViewController::fillMemberRow(RecordsCell& cell, const TeamMember& member) const {
    const QColor title = NamedColors::named(QStringLiteral("titleColor"));
    cell.setHighlightColor(NamedColors::named(QStringLiteral("taskSelectionColor")));
    cell.setCellColor(NamedColors::named(QStringLiteral("subtaskBackgroundColor_macOS")));
    cell.setState(stateColor(member.activated()), true, 0);
    cell.setText(member.name(), title, std::nullopt, member.email(), title, std::nullopt, 1);
    const bool admin = member.role() == TeamMember::Role::admin;
    cell.setText(localized(admin ? QStringLiteral("TeamMemberAdmin") : QStringLiteral("TeamMemberUser")),
                 title, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2);
    cell.setText(durationText(member.workingTimes(Clock::now()).weekTotal()), title, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, 3);
    QString lastSync;
    if (member.lastSync())
        lastSync = Date::timeAgoSinceNow(*member.lastSync());
    else if (member.activated() == TeamMember::ActiveState::notActived)
        lastSync = localized(QStringLiteral("TeamMemberStatusNotActivated"));
    else
        lastSync = localized(QStringLiteral("TeamMemberStatusNeverLoggedIn"));
    cell.setText(lastSync, title, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 4);
}

double TeamViewController::height(int) {
    return rowHeight;
}

void TeamViewController::didSelect(QWidget* view, int) {
    if (auto* cell = dynamic_cast<RecordsCell*>(view); cell && !cell->isHighlighted())
        cell->setHighlighted(true);
}

void TeamViewController::didDeselect(QWidget* view, int) {
    if (auto* cell = dynamic_cast<RecordsCell*>(view); cell && cell->isHighlighted())
        cell->setHighlighted(false);
}

void TeamViewController::enterPressed(CustomTableView*, int) {
    perform(MemberAction::edit, m_tableViewView->selectedRows().value(0, -1));
}

void TeamViewController::spacePressed(CustomTableView*, int) {
    perform(MemberAction::edit, m_tableViewView->selectedRows().value(0, -1));
}

void TeamViewController::doubleClicked(CustomTableView*, int) {
    perform(MemberAction::edit, m_tableViewView->selectedRows().value(0, -1));
}

void TeamViewController::updateMainMenuItem(QAction* item) {
    if (hiddenOnTeamScreen(menuItemTag(item)))
        item->setVisible(false);
}

bool TeamViewController::validateMainMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    if (command == MainMenuItem::deleteItem || command == MainMenuItem::edit)
        return memberAt(menuRow()).has_value() && m_tableViewView->selectedRows().size() == 1;
    return true;
}

void TeamViewController::performMainMenuItem(MainMenuItem item) {
    if (item == MainMenuItem::edit)
        perform(MemberAction::edit, menuRow());
    else if (item == MainMenuItem::deleteItem)
        perform(MemberAction::deleteMember, menuRow());
}
