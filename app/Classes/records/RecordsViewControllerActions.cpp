// The records screen's record actions: the context menu, and the commands behind its record
// action performer, its group and placeholder buttons and the main menu.

#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/TaskFormSupport.h"
#include "app/Classes/records/RecordsCommands.h"

namespace {

// The screen as its commands see it.
class CommandsScreen : public RecordsScreen {
public:
    explicit CommandsScreen(RecordsViewController& screen) : m_screen(screen) {}

    DataModel& model() const override { return m_screen.model(); }
    RecordFormServices recordFormServices() const override { return m_screen.recordFormServices(); }
    TaskFormServices taskFormServices() const override {
        const RecordsViewController::Environment& environment = m_screen.environment();
        TaskFormServices services(m_screen.model());
        services.analytics = environment.analytics;
        services.members = environment.members;
        services.timeTracker = &environment.timeTracker;
        return services;
    }
    CustomTableViewView* tableViewView() const override { return m_screen.tableViewView(); }
    const QList<RecordsListRow>& recordsRows() const override { return m_screen.rows(); }
    RecordsFilterModel& recordsFilter() const override { return m_screen.recordsFilter(); }
    SidebarViewController* sidebarViewController() const override { return m_screen.sidebarViewController(); }
    QWidget* screenView() const override { return ScreenView::widget(m_screen); }
    void refresh() override { m_screen.refresh(); }
    void reloadRecords() override { m_screen.reloadRecords(); }
    void showFilterForm() override {
        if (RoundedButton* button = m_screen.filterButton()) {
            m_screen.filterButtonClicked(button, ClickType::left);
            m_screen.focusPopoverForm();
        }
    }

private:
    RecordsViewController& m_screen;
};

} // namespace

void RecordsViewController::setupRecordActions() {
    m_commandsScreen = std::make_unique<CommandsScreen>(*this);
    m_commands = std::make_unique<RecordsCommands>(*m_commandsScreen);
    RecordsCommands* commands = m_commands.get();
    setRecordActionPerformer([commands](int action, int row) {
        if (const std::optional<RecordsMenuItem> item = recordsMenuItemFromTag(action))
            commands->perform(*item, row);
    });
    setOvertimeHandler([commands](const RecordGroup& group, QWidget* cell, double difference) {
        commands->showOvertimeHint(group, cell, difference);
    });
    setPlaceholderHandler([commands](const EmptyCellData& placeholder, QWidget* cell) {
        commands->placeholderClicked(placeholder, cell);
    });
    setRowActionMaker([commands](int row, Qt::Edge edge) { return commands->rowAction(row, edge); });
}
