#include "app/Classes/projects/ProjectsCommands.h"

#include "app/Classes/controls/CellIcons.h"
#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/forms/NewItemForms.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/rows/EmptyCellData.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/projects/forms/CategoryForm.h"
#include "app/Classes/projects/forms/NotesForm.h"
#include "app/Classes/projects/forms/ProjectForm.h"
#include "app/Classes/projects/OutlineObjectKind.h"
#include "app/Classes/projects/ProjectsActions.h"
#include "app/Classes/projects/ProjectsClipboard.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/RoundedButton.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QMenu>

namespace {

// A new project's row scrolls into view once the outline has reloaded with it.
constexpr int kNewProjectScrollDelayMilliseconds = 500;

// The records list of a selection needs the records filter.
bool isAvailable(ProjectsMenuItem item, bool showsTimes) {
    return item != ProjectsMenuItem::showTimes || showsTimes;
}

bool isAvailable(MainMenuItem item, bool showsTimes) {
    return item != MainMenuItem::showTimes || showsTimes;
}

// The commands the main menu hands to the screen, and whose state the screen decides.
bool isScreensOwn(MainMenuItem item) {
    return isScreenCommand(item) || item == MainMenuItem::showDashboard;
}

// The item's picture from the desktop's icon theme; drawn in the text colour when the theme
// lacks it. Asked for as the menu opens: reading the theme's index costs a sixth of the start,
// and the drawn ones then follow the current appearance.
QIcon menuIcon(ProjectsMenuItem item) {
    constexpr int kSize = 32;
    QPixmap drawn(kSize, kSize);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QGuiApplication::palette().color(QPalette::Text), 2.5, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    switch (item) {
    case ProjectsMenuItem::addTimeRecord:
    case ProjectsMenuItem::addMileageRecord:
        painter.drawEllipse(QRectF(4, 4, 24, 24));
        painter.drawLine(QPointF(16, 10), QPointF(16, 22));
        painter.drawLine(QPointF(10, 16), QPointF(22, 16));
        break;
    case ProjectsMenuItem::showDashboard:
        painter.drawPolyline(QPolygonF({{4, 26}, {12, 16}, {18, 21}, {28, 8}}));
        painter.drawPolyline(QPolygonF({{22, 8}, {28, 8}, {28, 14}}));
        break;
    case ProjectsMenuItem::showTimes:
        for (int y : {8, 16, 24}) {
            painter.drawPoint(QPointF(6, y));
            painter.drawLine(QPointF(12, y), QPointF(27, y));
        }
        break;
    default:
        return {};
    }
    painter.end();
    return QIcon::fromTheme(iconName(item), QIcon(drawn));
}

void showNotice(const QString& title, const QString& message) {
    AlertUI::showAlert(title, QString(), message, localized(QStringLiteral("okButtonTitle")));
}

} // namespace

ProjectsCommands::ProjectsCommands(ProjectsViewController& screen)
    : m_screen(screen), m_actions(std::make_unique<ProjectsActions>(screen.model(), screen.timeTracker())),
      m_deleteConfirmation(std::make_unique<DeleteConfirmation>(screen.model(), *m_actions)),
      m_clipboard(std::make_unique<ProjectsClipboard>(screen.model())), m_notice(&showNotice) {
    CustomTableView* table = screen.tableViewView()->tableView();
    table->setKeyDelegate(this);
    m_contextMenu = new QMenu(table);
    for (int tag = 0; tag < kProjectsMenuItemCount; ++tag) {
        const ProjectsMenuItem item = *projectsMenuItemFromTag(tag);
        if (isSeparator(item)) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction* action = m_contextMenu->addAction(title(item));
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, item] { perform(item, menuRow()); });
    }
    table->setMenu(m_contextMenu);
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] { updateContextMenu(menuRow()); });
}

ProjectsCommands::~ProjectsCommands() {
    if (m_screen.tableViewView())
        m_screen.tableViewView()->tableView()->setKeyDelegate(nullptr);
}

ProjectsMenuRules ProjectsCommands::rules(AData* object) const {
    DataModel& model = m_screen.model();
    ProjectsMenuRules::Situation situation;
    situation.object = object;
    const std::optional<TeamMember>& member = model.teamSession().member();
    situation.administrator = member && member->role() == TeamMember::Role::admin;
    situation.showsArchive = model.localPreferences().projectState() == ProjectState::archive;
    situation.undo = UndoMenuItems::of(model);
    situation.clipboardHoldsIdentifiers =
        ProjectsClipboard::holdsIdentifiers(QGuiApplication::clipboard()->mimeData());
    return ProjectsMenuRules(situation);
}

int ProjectsCommands::outlineRow(int tableRow) const {
    return tableRow < 0 ? -1 : m_screen.tableViewView()->dataRowOf(tableRow);
}

int ProjectsCommands::rowOf(const AData* object) const {
    const QList<OutlineRow>& rows = m_screen.outlineRows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (ProjectsActions::objectAt(rows, row) == object)
            return int(row);
    }
    return -1;
}

int ProjectsCommands::selectedRow() const {
    return outlineRow(m_screen.tableViewView()->tableView()->selectedRow());
}

int ProjectsCommands::menuRow() const {
    return outlineRow(m_screen.tableViewView()->tableView()->menuRow());
}

QWidget* ProjectsCommands::sourceView(int row) const {
    if (QWidget* cell = row >= 0 ? m_screen.tableViewView()->viewAtRow(row) : nullptr)
        return cell;
    return ScreenView::widget(m_screen);
}

void ProjectsCommands::selectAlone(int row) {
    if (row >= 0 && row < m_screen.outlineRows().size())
        m_screen.tableViewView()->selectRow(row, false);
}

void ProjectsCommands::reloadOutline() {
    m_screen.reloadData();
}

void ProjectsCommands::updateContextMenu(int row) {
    const ProjectsMenuRules menu = rules(m_screen.dataAt(row));
    for (QAction* action : m_contextMenu->actions()) {
        const std::optional<ProjectsMenuItem> item =
            action->isSeparator() ? std::nullopt : projectsMenuItemFromTag(action->data().toInt());
        if (!item)
            continue;
        ProjectsMenuRules::Look look = menu.contextItemLook(*item);
        if (look.visible)
            look.visible = *look.visible && isAvailable(*item, showsTimes());
        look.applyTo(*action);
        action->setEnabled(menu.isContextItemEnabled(*item) && isAvailable(*item, showsTimes()));
        action->setIcon(menuIcon(*item));
    }
}

void ProjectsCommands::perform(ProjectsMenuItem command, int row) {
    AData* object = m_screen.dataAt(row);
    QWidget* source = sourceView(row);
    QList<qsizetype> selected;
    for (int each : m_screen.selectedRows())
        selected.append(each);
    const QList<AData*> items = ProjectsActions::items(m_screen.outlineRows(), selected, row);
    DataModel& model = m_screen.model();
    const auto factory = FormViewFactory::shared();
    switch (command) {
    case ProjectsMenuItem::addCategory:
        show(std::make_shared<CategoryForm>(model, m_screen.environment().teamSharing, factory, nullptr,
                                            m_screen.environment().analytics),
             source);
        break;
    case ProjectsMenuItem::addProject:
        showNewProjectForm(object, source);
        break;
    case ProjectsMenuItem::addTask:
        showAddTaskForm(object, source);
        break;
    case ProjectsMenuItem::addSubtask:
        showAddSubtaskForm(object, source);
        break;
    case ProjectsMenuItem::edit:
        selectAlone(row);
        showEditForm(object, source);
        break;
    case ProjectsMenuItem::notes:
        selectAlone(row);
        if (object)
            show(std::make_shared<NotesForm>(factory, object), source, false);
        break;
    case ProjectsMenuItem::duplicate:
        m_actions->duplicate(items);
        break;
    case ProjectsMenuItem::deleteItem:
        deleteItems(object, items);
        break;
    case ProjectsMenuItem::addTimeRecord:
    case ProjectsMenuItem::addMileageRecord:
        showAddRecordForm(object, source);
        break;
    case ProjectsMenuItem::archive:
    case ProjectsMenuItem::complete:
        m_actions->toggleCompletion(object, items, command == ProjectsMenuItem::archive);
        break;
    case ProjectsMenuItem::showDashboard:
        showDashboard(object, source);
        break;
    case ProjectsMenuItem::showTimes:
        showTimes(items);
        break;
    case ProjectsMenuItem::separator1:
    case ProjectsMenuItem::separator2:
    case ProjectsMenuItem::separator3:
    case ProjectsMenuItem::separator4:
        break;
    }
}

bool ProjectsCommands::showsTimes() const {
    return m_screen.environment().recordsFilter != nullptr;
}

// The records filter selects the items and everything under them: the record query takes
// in the records of a selected category's, project's or task's tasks and sub-tasks. Their
// parents are left out, as the query would take in all of theirs.
void ProjectsCommands::showTimes(const QList<AData*>& items) {
    const ProjectsViewController::Environment& environment = m_screen.environment();
    RecordsFilterModel* filter = environment.recordsFilter;
    if (!filter)
        return;
    QStringList identifiers;
    const auto add = [&identifiers](const AData* object) {
        const QString identifier = object->uniqueID();
        if (!identifier.isEmpty() && !identifiers.contains(identifier))
            identifiers.append(identifier);
    };
    for (const AData* item : items) {
        add(item);
        for (const AData* descendant : item->descendants())
            add(descendant);
    }
    filter->reset();
    filter->setSelectedTaskIDs(identifiers.isEmpty() ? std::nullopt : std::optional(identifiers));
    filter->performAction(RecordsFilterModel::Event::changed);
    if (environment.showRecords)
        environment.showRecords();
}

void ProjectsCommands::show(std::shared_ptr<Form> form, QWidget* sourceView, bool stickyHeaders) {
    if (form)
        show(FormMaker([form] { return form; }), sourceView, stickyHeaders);
}

void ProjectsCommands::show(FormMaker make, QWidget* sourceView, bool stickyHeaders) {
    if (!make)
        return;
    if (m_presentForm) {
        if (std::shared_ptr<Form> form = make())
            m_presentForm(std::move(form), stickyHeaders, sourceView);
        return;
    }
    SidebarViewController* sidebar = m_screen.sidebarViewController();
    if (!sidebar)
        return;
    DataModel& model = m_screen.model();
    sidebar->showRightViewController(
        SidebarViewController::FormViewControllerMaker(
            [make, &model]() -> std::shared_ptr<FormViewController> {
                std::shared_ptr<Form> form = make();
                return form ? std::make_shared<FormViewController>(std::move(form), model) : nullptr;
            }),
        true, stickyHeaders, sourceView);
}

void ProjectsCommands::showDashboard(AData* object, QWidget* sourceView) {
    const auto& makeDashboard = m_screen.environment().makeDashboard;
    if (!makeDashboard || (!dynamic_cast<Project*>(object) && !dynamic_cast<ProjectCategory*>(object)))
        return;
    std::shared_ptr<FormViewController> dashboard = makeDashboard(object);
    if (m_presentController) {
        m_presentController(std::move(dashboard), sourceView);
        return;
    }
    if (SidebarViewController* sidebar = m_screen.sidebarViewController())
        sidebar->showRightViewController(std::move(dashboard), true, true, sourceView);
}

void ProjectsCommands::showNewProjectForm(AData* preselected, QWidget* sourceView) {
    auto form = std::make_shared<ProjectForm>(m_screen.model(), m_screen.environment().teamSharing,
                                              m_screen.environment().analytics, FormViewFactory::shared(),
                                              nullptr, preselected);
    form->addObserver(
        this, [this](EventProtocol*, const QVariant& data) { projectFormClosed(data); }, Form::Event::close);
    show(std::move(form), sourceView);
}

void ProjectsCommands::projectFormClosed(const QVariant& data) {
    auto* project = dynamic_cast<Project*>(data.value<ManagedObject*>());
    if (!project)
        return;
    QPointer<ProjectsCommands> self(this);
    QTimer::singleShot(kNewProjectScrollDelayMilliseconds, this, [self, project] {
        if (!self || !self->m_screen.tableViewView())
            return;
        const int row = std::max(0, self->rowOf(project));
        self->m_screen.tableViewView()->tableView()->scrollToRowAnimated(row);
    });
}

void ProjectsCommands::showEditForm(AData* object, QWidget* sourceView) {
    if (!object)
        return;
    // Built when it shows, from the object as it is then (see show()).
    QPointer<ProjectsCommands> self(this);
    show(FormMaker([self, object]() -> std::shared_ptr<Form> {
             if (!self || object->isDeleted())
                 return nullptr;
             return self->m_screen.editForm(object);
         }),
         sourceView);
}

void ProjectsCommands::showAddTaskForm(AData* object, QWidget* sourceView) {
    const OutlineObjectKind kind = outlineObjectKind(object);
    const TaskType type = kind == OutlineObjectKind::mileageTask ? TaskType::mileage
                          : isFixedRate(kind)                    ? TaskType::fixedRate
                                                                 : TaskType::timed;
    show(makeNewTaskForm(type, m_screen.taskFormServices(), FormViewFactory::shared(), object), sourceView);
}

void ProjectsCommands::showAddSubtaskForm(AData* object, QWidget* sourceView) {
    const OutlineObjectKind kind = outlineObjectKind(object);
    if (!isTimed(kind) && !isFixedRate(kind))
        return;
    show(makeNewSubTaskForm(dynamic_cast<ATask*>(object), m_screen.taskFormServices(),
                            FormViewFactory::shared()),
         sourceView);
}

void ProjectsCommands::showAddRecordForm(AData* object, QWidget* sourceView) {
    const OutlineObjectKind kind = outlineObjectKind(object);
    if (!isTimed(kind) && kind != OutlineObjectKind::mileageTask)
        return;
    show(makeNewRecordForm(isTimed(kind) ? RecordType::timed : RecordType::mileage,
                           m_screen.recordFormServices(), FormViewFactory::shared(), object, std::nullopt),
         sourceView);
}

void ProjectsCommands::deleteItems(AData* object, const QList<AData*>& items) {
    if (items.size() >= 2)
        m_deleteConfirmation->deleteWithConfirmation(items);
    else if (object)
        m_deleteConfirmation->deleteWithConfirmation({object});
}

void ProjectsCommands::copySelectedObjects() {
    const QList<AData*> objects = m_screen.selectedData(m_screen.selectedRows());
    QGuiApplication::clipboard()->setMimeData(m_clipboard->mimeData(objects));
}

void ProjectsCommands::pasteObjects() {
    const std::optional<QList<AData*>> objects =
        m_clipboard->pastedObjects(QGuiApplication::clipboard()->mimeData());
    if (!objects)
        return;
    CustomTableViewView* table = m_screen.tableViewView();
    table->tableView()->clearSelection();
    for (AData* object : *objects) {
        if (const int row = rowOf(object); row >= 0)
            table->selectRow(row, true);
    }
    perform(ProjectsMenuItem::duplicate, -1);
}

void ProjectsCommands::updateMainMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    const ProjectsMenuRules menu = rules(m_screen.dataAt(menuRow()));
    ProjectsMenuRules::Look look = menu.mainItemLook(command);
    if (look.visible)
        look.visible = *look.visible && isAvailable(command, showsTimes());
    look.applyTo(*item);
    if (const std::optional<bool> checked = menu.mainItemCheckMark(command)) {
        item->setCheckable(true);
        item->setChecked(*checked);
    }
}

bool ProjectsCommands::validateMainMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    if (!isAvailable(command, showsTimes()))
        return false;
    const ProjectsMenuRules menu = rules(m_screen.dataAt(menuRow()));
    return isScreensOwn(command) ? menu.isMainItemEnabled(command) : menu.isApplicationItemEnabled(command);
}

void ProjectsCommands::performMainMenuItem(MainMenuItem item) {
    const int row = menuRow();
    switch (item) {
    case MainMenuItem::undo:
    case MainMenuItem::redo:
        UndoMenuItems::perform(m_screen.model(), item);
        break;
    case MainMenuItem::copy:
        copySelectedObjects();
        break;
    case MainMenuItem::paste:
        pasteObjects();
        break;
    case MainMenuItem::deleteItem:
        perform(ProjectsMenuItem::deleteItem, row);
        break;
    case MainMenuItem::edit:
        perform(ProjectsMenuItem::edit, row);
        break;
    case MainMenuItem::notes:
        perform(ProjectsMenuItem::notes, row);
        break;
    case MainMenuItem::duplicate:
        perform(ProjectsMenuItem::duplicate, row);
        break;
    case MainMenuItem::archive:
        perform(ProjectsMenuItem::archive, row);
        break;
    case MainMenuItem::complete:
        perform(ProjectsMenuItem::complete, row);
        break;
    case MainMenuItem::addRecord:
        perform(ProjectsMenuItem::addTimeRecord, row);
        break;
    case MainMenuItem::showTimes:
        perform(ProjectsMenuItem::showTimes, row);
        break;
    case MainMenuItem::showDashboard:
        perform(ProjectsMenuItem::showDashboard, row);
        break;
    case MainMenuItem::find:
        if (RoundedButton* button = m_screen.filterButton()) {
            m_screen.filterButtonClicked(button, ClickType::left);
            m_screen.focusPopoverForm();
        }
        break;
    default:
        break;
    }
}

void ProjectsCommands::enterPressed(CustomTableView*, int row) {
    if (ProjectsActions::toggleOpen(m_screen.dataAt(outlineRow(row))))
        reloadOutline();
}

void ProjectsCommands::spacePressed(CustomTableView*, int row) {
    m_actions->toggleTimer(m_screen.dataAt(outlineRow(row)));
}

// The key toward which a closed row's chevron points opens the row: the right arrow, and
// the left one in a mirrored outline.
void ProjectsCommands::leftPressed(CustomTableView* tableView, int row) {
    setOpen(row, tableView && tableView->isRightToLeft());
}

void ProjectsCommands::rightPressed(CustomTableView* tableView, int row) {
    setOpen(row, !tableView || !tableView->isRightToLeft());
}

void ProjectsCommands::setOpen(int row, bool open) {
    if (ProjectsActions::setOpen(m_screen.dataAt(outlineRow(row)), open))
        reloadOutline();
}

void ProjectsCommands::doubleClicked(CustomTableView*, int row) {
    perform(ProjectsMenuItem::edit, outlineRow(row));
}

QAction* ProjectsCommands::rowAction(int row, Qt::Edge edge) {
    AData* object = m_screen.dataAt(row);
    const bool leading = edge != Qt::RightEdge;
    const std::optional<ProjectsActions::RowAction> answer =
        leading ? ProjectsActions::leadingRowAction(object) : ProjectsActions::trailingRowAction(object);
    if (!answer)
        return nullptr;
    QAction*& action = leading ? m_leadingAction : m_trailingAction;
    if (!action) {
        action = new QAction(this);
        QAction* made = action;
        connect(made, &QAction::triggered, this, [this, made] {
            const int row = m_rowActionRow;
            selectAlone(row);
            perform(ProjectsMenuItem(made->data().toInt()), row);
        });
    }
    m_rowActionRow = row;
    action->setData(int(answer->command));
    action->setIcon(CellIcons::rowActionIcon(answer->imageName));
    return action;
}

void ProjectsCommands::emptyCellClicked(const EmptyCellData& placeholder, QWidget* sourceView) {
    QWidget* source = sourceView ? sourceView : ScreenView::widget(m_screen);
    DataModel& model = m_screen.model();
    const auto factory = FormViewFactory::shared();
    switch (placeholder.type()) {
    case EmptyCellData::CellType::noProjects:
        show(std::make_shared<ProjectForm>(model, m_screen.environment().teamSharing,
                                           m_screen.environment().analytics, factory, nullptr, nullptr),
             source);
        break;
    case EmptyCellData::CellType::noTasks:
        show(makeNewTaskForm(TaskType::timed, m_screen.taskFormServices(), factory, placeholder.data()),
             source);
        break;
    case EmptyCellData::CellType::noProjectsForCategory:
        show(std::make_shared<ProjectForm>(model, m_screen.environment().teamSharing,
                                           m_screen.environment().analytics, factory, nullptr,
                                           placeholder.data()),
             source);
        break;
    case EmptyCellData::CellType::noTeamProjectsAdmin:
        m_notice(localized(QStringLiteral("TeamTitle")),
                 localized(QStringLiteral("EmptyCellNoTeamProjects")));
        break;
    default:
        break;
    }
}
