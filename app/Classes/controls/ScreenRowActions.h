#pragma once

// A screen whose table carries out numbered actions on a row: the projects screen (0 new
// category, 1 new project, 2 new timed task, 4 new timed sub-task, 13 dashboard) and the
// records screen (0 new record). The main menu reaches them through it.
class ScreenRowActions {
public:
    virtual ~ScreenRowActions() = default;
    // -1 stands for no row.
    virtual void performAction(int action, int row) = 0;
    // The selected row of the screen's table; -1 when none is.
    virtual int selectedRow() const = 0;
};
