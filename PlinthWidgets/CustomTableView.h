#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

#include <optional>

class CustomTableView;

// What a list screen does on the table's keys and double clicks; each gets the selected
// row, −1 when nothing is selected. Implementers are QObjects: the table holds them weakly.
class CustomTableViewKeyDelegate {
public:
    virtual ~CustomTableViewKeyDelegate() = default;
    virtual void enterPressed(CustomTableView* tableView, int row) = 0;
    virtual void spacePressed(CustomTableView* tableView, int row) = 0;
    virtual void leftPressed(CustomTableView* tableView, int row) = 0;
    virtual void rightPressed(CustomTableView* tableView, int row) = 0;
    virtual void doubleClicked(CustomTableView* tableView, int row) = 0;
};

// The table under the list screens. Return/Enter, space, left and right arrows and the
// double click go to one delegate; the keys are consumed even without one. It remembers
// the row under a context menu until 0.2 s after the menu closed.
class CustomTableView : public QTableView {
    Q_OBJECT
public:
    explicit CustomTableView(QWidget* parent = nullptr);

    CustomTableViewKeyDelegate* keyDelegate() const;
    // `delegate` must be a QObject.
    void setKeyDelegate(CustomTableViewKeyDelegate* delegate);

    // The context menu, shown on a right click or the menu key; the table does not own it.
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }

    // The row of the context menu while one is open (and shortly after), else the selected row.
    int menuRow() const;
    std::optional<int> rowForLastMenu() const { return m_rowForLastMenu; }
    // The current row when it is selected, else the first selected row, else −1.
    int selectedRow() const;

    // Extends the selection only when asked and the table allows several rows.
    void selectRow(int row, bool extendSelection);
    // Scrolls the row's top edge to the top of the visible area, animated.
    void scrollToRowAnimated(int row);
    // Space kept free around the rows, as for a button floating over the table's edge.
    QMargins contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMargins& insets);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // The table sets its margins for its headers here; the insets come on top.
    void updateGeometries() override;

private:
    QPointer<QObject> m_keyDelegateObject;
    CustomTableViewKeyDelegate* m_keyDelegate = nullptr;
    QPointer<QMenu> m_menu;
    std::optional<int> m_rowForLastMenu;
    QMargins m_contentInsets;
};
