#pragma once

class QAction;
class RecordsFilterModel;

// The commands of the main menu, named by the tags of their menu items.
enum class MainMenuItem : int {
    none = -1,
    checkForUpdates = 101,
    preferences = 102,
    newCategory = 200,
    newProject = 201,
    newTask = 202,
    newSubtask = 203,
    newRecord = 204,
    importData = 205,
    exportData = 206,
    teamLogin = 207,
    teamLogout = 208,
    // The screens' own commands: undo to find.
    undo = 300,
    redo = 301,
    copy = 302,
    paste = 303,
    deleteItem = 304,
    cut = 305,
    edit = 306,
    notes = 307,
    duplicate = 308,
    archive = 309,
    complete = 310,
    addRecord = 311,
    find = 312,
    showRevenue = 400,
    showTimes = 401,
    showDashboard = 402,
    // One period back or on, on the screens that show the records filter's period.
    previousPeriod = 403,
    nextPeriod = 404,
    projects = 500,
    records = 501,
    statistics = 502,
    team = 503,
    teamMember = 504,
};

// `none` for a tag outside the table.
MainMenuItem mainMenuItemFromTag(int tag);
// A menu item's tag (kept in its data); -1 when it has none.
int menuItemTag(const QAction* item);
// Whether the command belongs to the screen in front rather than to the application.
bool isScreenCommand(MainMenuItem item);

// The screen in front answers for the main menu: it may retitle, hide or tick an item
// before a menu opens, and it decides which items are enabled.
class MainMenuItemDelegate {
public:
    virtual ~MainMenuItemDelegate() = default;
    virtual void updateMainMenuItem(QAction* item) = 0;
    virtual bool validateMainMenuItem(QAction* item) = 0;
    // The screen's own commands (undo to find, and show times) reach the screen here: the
    // menu has no chain of responders to send them along.
    virtual void performMainMenuItem(MainMenuItem item) {}
    // The filter whose period the screen shows, which the period commands move; none on a
    // screen without a period.
    virtual RecordsFilterModel* shownPeriod() const { return nullptr; }
};
