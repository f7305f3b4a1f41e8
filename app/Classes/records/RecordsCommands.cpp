#include "app/Classes/records/RecordsCommands.h"

#include "app/Classes/controls/CellIcons.h"
#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/forms/FixedRateSubTaskForm.h"
#include "app/Classes/forms/MileageTaskRecordForm.h"
#include "app/Classes/forms/NonWorkingRecordForm.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/TaskFormSupport.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/records/RecordsActions.h"
#include "app/Classes/records/RecordsClipboard.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/CustomTableView.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

namespace {

QString text(const char* key) {
    return localized(QLatin1String(key));
}

void showInformation(const QString& title, const QString& message) {
    AlertUI::showAlert(title, QStringLiteral("InfoIcon"), message, text("okButtonTitle"));
}

bool openWithDesktop(const QUrl& link) {
    return QDesktopServices::openUrl(link);
}

} // namespace

RecordsCommands::RecordsCommands(RecordsScreen& screen)
    : m_screen(screen), m_actions(std::make_unique<RecordsActions>(screen.model())),
      m_deleteConfirmation(std::make_unique<RecordsDeleteConfirmation>(screen.model(), *m_actions)),
      m_clipboard(std::make_unique<RecordsClipboard>(screen.model())), m_notice(&showInformation),
      m_openLink(&openWithDesktop) {
    CustomTableView* table = screen.tableViewView()->tableView();
    m_contextMenu = new QMenu(table);
    for (int tag = 0; tag < kRecordsMenuItemCount; ++tag) {
        const RecordsMenuItem item = *recordsMenuItemFromTag(tag);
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

RecordsCommands::~RecordsCommands() = default;

int RecordsCommands::menuRow() const {
    const int row = m_screen.tableViewView()->tableView()->menuRow();
    return row < 0 ? -1 : m_screen.tableViewView()->dataRowOf(row);
}

QList<qsizetype> RecordsCommands::selectedRows() const {
    QList<qsizetype> rows;
    for (int row : m_screen.tableViewView()->selectedRows())
        rows.append(row);
    return rows;
}

RecordsMenuRules RecordsCommands::rules(int row) const {
    DataModel& model = m_screen.model();
    const QList<RecordsListRow>& rows = m_screen.recordsRows();
    RecordsMenuRules::Situation situation;
    situation.record = RecordsActions::recordAt(rows, row);
    situation.absence = RecordsActions::absenceAt(rows, row);
    situation.undo = UndoMenuItems::of(model);
    situation.clipboardHoldsIdentifiers =
        RecordsClipboard::holdsIdentifiers(QGuiApplication::clipboard()->mimeData());
    return RecordsMenuRules(situation);
}

QWidget* RecordsCommands::sourceView(int row) const {
    if (QWidget* cell = row >= 0 ? m_screen.tableViewView()->viewAtRow(row) : nullptr)
        return cell;
    return m_screen.screenView();
}

void RecordsCommands::selectAlone(int row) {
    if (row >= 0 && row < m_screen.recordsRows().size())
        m_screen.tableViewView()->selectRow(row, false);
}

void RecordsCommands::deselectAll() {
    m_screen.tableViewView()->tableView()->clearSelection();
}

void RecordsCommands::show(FormMaker make, QWidget* sourceView) {
    if (!make)
        return;
    if (m_presentForm) {
        if (std::shared_ptr<Form> form = make())
            m_presentForm(std::move(form), sourceView);
        return;
    }
    SidebarViewController* sidebar = m_screen.sidebarViewController();
    if (!sidebar)
        return;
    DataModel& model = m_screen.model();
    // The makers refer to these commands: gone with them, they show nothing.
    QPointer<RecordsCommands> self(this);
    sidebar->showRightViewController(
        SidebarViewController::FormViewControllerMaker(
            [self, make, &model]() -> std::shared_ptr<FormViewController> {
                std::shared_ptr<Form> form = self ? make() : nullptr;
                return form ? std::make_shared<FormViewController>(std::move(form), model) : nullptr;
            }),
        true, true, sourceView);
}

void RecordsCommands::updateContextMenu(int row) {
    const RecordsMenuRules menu = rules(row);
    for (QAction* action : m_contextMenu->actions()) {
        const std::optional<RecordsMenuItem> item =
            action->isSeparator() ? std::nullopt : recordsMenuItemFromTag(action->data().toInt());
        if (!item)
            continue;
        menu.contextItemLook(*item).applyTo(*action);
        action->setEnabled(menu.isContextItemEnabled(*item));
    }
}

QAction* RecordsCommands::rowAction(int row, Qt::Edge edge) {
    if (edge != Qt::RightEdge ||
        !AccessRights::canDelete(RecordsActions::clickedRecord(m_screen.recordsRows(), row)))
        return nullptr;
    if (!m_deleteRowAction) {
        m_deleteRowAction = new QAction(title(RecordsMenuItem::deleteItem), this);
        connect(m_deleteRowAction, &QAction::triggered, this, [this] {
            const int row = m_rowActionRow;
            selectAlone(row);
            perform(RecordsMenuItem::deleteItem, row);
        });
    }
    m_rowActionRow = row;
    m_deleteRowAction->setIcon(CellIcons::rowActionIcon(QStringLiteral("CellDeleteIconTemplate")));
    return m_deleteRowAction;
}

void RecordsCommands::perform(RecordsMenuItem command, int row) {
    const int at = row < 0 ? -1 : row;
    const QList<RecordsListRow>& rows = m_screen.recordsRows();
    const QList<ATaskRecord*> records = RecordsActions::items(rows, selectedRows(), at);
    QWidget* source = sourceView(at);
    switch (command) {
    case RecordsMenuItem::add:
        add(at, source);
        break;
    case RecordsMenuItem::edit:
        edit(at, records, source);
        break;
    case RecordsMenuItem::duplicate:
        m_actions->duplicate(records);
        m_screen.refresh();
        break;
    case RecordsMenuItem::deleteItem:
        m_deleteConfirmation->deleteWithConfirmation(RecordsActions::deletedItems(rows, selectedRows(), at));
        break;
    case RecordsMenuItem::billed:
    case RecordsMenuItem::paid:
        m_actions->toggleBillingState(command, records);
        m_screen.refresh();
        break;
    case RecordsMenuItem::grandTotal:
        openInGrandTotal(records);
        break;
    case RecordsMenuItem::separator1:
    case RecordsMenuItem::separator2:
    case RecordsMenuItem::separator3:
        break;
    }
}

void RecordsCommands::showNewTimeRecordForm(AData* task, const QDateTime& date, double duration,
                                            QWidget* sourceView) {
    show(
        [this, task, date, duration] {
            return std::make_shared<TimedTaskRecordForm>(m_screen.recordFormServices(),
                                                         FormViewFactory::shared(), QList<TimedTaskRecord*>(),
                                                         task, date, duration);
        },
        sourceView);
}

void RecordsCommands::add(int row, QWidget* sourceView) {
    const QList<RecordsListRow>& rows = m_screen.recordsRows();
    const RecordsFilterModel& filter = m_screen.recordsFilter();
    const RecordsActions::Preset preset =
        RecordsActions::preset(rows, row, filter.startDate(), filter.endDate());
    const auto factory = FormViewFactory::shared();
    ATaskRecord* record = RecordsActions::recordAt(rows, row);
    ATask* task = record ? record->relatedTask() : nullptr;
    const QDateTime date = preset.date;
    if (dynamic_cast<MileageTaskRecord*>(record)) {
        show(
            [this, factory, task, date]() -> std::shared_ptr<Form> {
                return std::make_shared<MileageTaskRecordForm>(m_screen.recordFormServices(), factory,
                                                               nullptr, task, date);
            },
            sourceView);
    } else if (dynamic_cast<FixedRateTaskRecord*>(record)) {
        show(
            [this, factory, task, date]() -> std::shared_ptr<Form> {
                return std::make_shared<FixedRateSubTaskForm>(m_screen.taskFormServices(), factory, nullptr,
                                                              task, date, FixedRateSubTaskForm::Switch::none);
            },
            sourceView);
    } else if (RecordsActions::absenceAt(rows, row)) {
        // Absences belong to no task: nothing to preselect.
        show(
            [this, factory, date]() -> std::shared_ptr<Form> {
                return std::make_shared<NonWorkingRecordForm>(m_screen.recordFormServices(), factory, nullptr,
                                                              nullptr, date);
            },
            sourceView);
    } else {
        showNewTimeRecordForm(task, preset.date, preset.duration, sourceView);
    }
    deselectAll();
}

void RecordsCommands::edit(int row, const QList<ATaskRecord*>& records, QWidget* sourceView) {
    const QList<RecordsListRow>& rows = m_screen.recordsRows();
    ATaskRecord* record = RecordsActions::recordAt(rows, row);
    const auto factory = FormViewFactory::shared();
    // The forms are built when they show, from the records as they are then (a form saved
    // from the question about its changes has written them by then); records deleted
    // meanwhile are left out.
    if (dynamic_cast<TimedTaskRecord*>(record)) {
        QList<TimedTaskRecord*> timed;
        for (ATaskRecord* each : records) {
            if (auto* entry = dynamic_cast<TimedTaskRecord*>(each))
                timed.append(entry);
        }
        show(
            [this, factory, timed]() -> std::shared_ptr<Form> {
                QList<TimedTaskRecord*> existing;
                for (TimedTaskRecord* entry : timed)
                    if (!entry->isDeleted())
                        existing.append(entry);
                if (existing.isEmpty())
                    return nullptr;
                return std::make_shared<TimedTaskRecordForm>(m_screen.recordFormServices(), factory,
                                                             existing);
            },
            sourceView);
    } else if (auto* trip = dynamic_cast<MileageTaskRecord*>(record)) {
        selectAlone(row);
        show(
            [this, factory, trip]() -> std::shared_ptr<Form> {
                if (trip->isDeleted())
                    return nullptr;
                return std::make_shared<MileageTaskRecordForm>(m_screen.recordFormServices(), factory, trip);
            },
            sourceView);
    } else if (auto* item = record ? dynamic_cast<FixedRateSubTask*>(record->relatedTask()) : nullptr;
               item && dynamic_cast<FixedRateTaskRecord*>(record)) {
        selectAlone(row);
        show(
            [this, factory, item]() -> std::shared_ptr<Form> {
                if (item->isDeleted())
                    return nullptr;
                return std::make_shared<FixedRateSubTaskForm>(m_screen.taskFormServices(), factory, item,
                                                              nullptr, std::nullopt,
                                                              FixedRateSubTaskForm::Switch::taskTypes);
            },
            sourceView);
    } else if (NonWorkingRecord* absence = RecordsActions::absenceAt(rows, row)) {
        selectAlone(row);
        show(
            [this, factory, absence]() -> std::shared_ptr<Form> {
                if (absence->isDeleted())
                    return nullptr;
                return std::make_shared<NonWorkingRecordForm>(m_screen.recordFormServices(), factory,
                                                              absence);
            },
            sourceView);
    }
}

void RecordsCommands::openInGrandTotal(const QList<ATaskRecord*>& records) {
    const std::optional<QUrl> link = RecordsActions::grandTotalLink(records.value(0));
    if (link && !m_openLink(*link))
        LOG_TO_FILE(QStringLiteral("No program opens %1 links: the record was not shown in GrandTotal.")
                        .arg(link->scheme()));
}

void RecordsCommands::copySelectedRecords() {
    const QList<RecordsListRow>& rows = m_screen.recordsRows();
    QList<qsizetype> selected = selectedRows();
    std::sort(selected.begin(), selected.end());
    QStringList identifiers;
    for (qsizetype row : selected) {
        if (ATaskRecord* record = RecordsActions::clickedRecord(rows, row);
            record && !record->uniqueID().isEmpty())
            identifiers.append(record->uniqueID());
    }
    const bool showRevenue = m_screen.model().localPreferences().showRevenue();
    QGuiApplication::clipboard()->setMimeData(
        m_clipboard->mimeData(RecordsActions::records(rows, selected), identifiers, showRevenue));
}

void RecordsCommands::pasteRecords() {
    const std::optional<QList<ATaskRecord*>> records =
        m_clipboard->pastedRecords(QGuiApplication::clipboard()->mimeData());
    if (!records)
        return;
    deselectAll();
    const QList<RecordsListRow>& rows = m_screen.recordsRows();
    for (ATaskRecord* record : *records) {
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (RecordsActions::clickedRecord(rows, row) == record) {
                m_screen.tableViewView()->selectRow(int(row), true);
                break;
            }
        }
    }
    m_actions->duplicate(*records);
    m_screen.reloadRecords();
}

void RecordsCommands::updateMainMenuItem(QAction* item) {
    rules(menuRow()).mainItemLook(mainMenuItemFromTag(menuItemTag(item))).applyTo(*item);
}

bool RecordsCommands::validateMainMenuItem(QAction* item) {
    return rules(menuRow()).isMainItemEnabled(mainMenuItemFromTag(menuItemTag(item)));
}

void RecordsCommands::performMainMenuItem(MainMenuItem item) {
    const int row = menuRow();
    switch (item) {
    case MainMenuItem::undo:
    case MainMenuItem::redo:
        UndoMenuItems::perform(m_screen.model(), item);
        break;
    case MainMenuItem::copy:
        copySelectedRecords();
        break;
    case MainMenuItem::paste:
        pasteRecords();
        break;
    case MainMenuItem::deleteItem:
        perform(RecordsMenuItem::deleteItem, row);
        break;
    case MainMenuItem::edit:
        perform(RecordsMenuItem::edit, row);
        break;
    case MainMenuItem::duplicate:
        perform(RecordsMenuItem::duplicate, row);
        break;
    case MainMenuItem::find:
        m_screen.showFilterForm();
        break;
    default:
        break;
    }
}

void RecordsCommands::showOvertimeHint(const RecordGroup& group, QWidget* cell, double difference) {
    const std::optional<TeamMember>& signedIn = m_screen.model().teamSession().member();
    if (!m_screen.recordsFilter().selectedMember() && signedIn &&
        signedIn->role() == TeamMember::Role::admin) {
        m_notice(text("AppTitle"), text("RecordsOvertimeTeamHint"));
        return;
    }
    if (difference > 0) {
        m_notice(text("AppTitle"), text("RecordsOvertimeHint"));
        return;
    }
    deselectAll();
    showNewTimeRecordForm(nullptr, group.timeEnd, -difference, cell ? cell : m_screen.screenView());
}

void RecordsCommands::placeholderClicked(const EmptyCellData& placeholder, QWidget* cell) {
    if (placeholder.type() != EmptyCellData::CellType::noRecords &&
        placeholder.type() != EmptyCellData::CellType::missingRecord)
        return;
    showNewTimeRecordForm(nullptr, placeholder.date(), placeholder.duration(),
                          cell ? cell : m_screen.screenView());
}
