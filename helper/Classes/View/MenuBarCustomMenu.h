#pragma once

#include "app/SharedClasses/MenuEntry.h"
#include "PlinthWidgets/CustomTableView.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DelayedAction;
class MenuCellView;
class MenuSearchView;

// The helper's menu: one row per entry the main application sent, in a table that sizes
// itself to its content within fixed limits, follows the pointer and the keyboard, and
// reports each choice through its handlers. Row views are made only for the rows in sight,
// so a long list costs no more than a screenful. Main thread only.
class MenuBarCustomMenu : public QWidget, public CustomTableViewKeyDelegate {
    Q_OBJECT
public:
    static constexpr int maxWidth = 500;
    static constexpr int widthPadding = 52;
    static constexpr int separatorHeight = 10;
    static constexpr int rowSpacing = 6;
    static constexpr double searchDelay = 0.2;

    explicit MenuBarCustomMenu(double minWidth);
    ~MenuBarCustomMenu() override;

    std::function<void()> resizedHandler;
    std::function<void(const MenuEntry&)> entryClicked;
    std::function<void(const QString& taskID, int minutes)> adjustStartHandler;
    std::function<void(const QString& taskID, int minutes)> adjustedStopHandler;
    std::function<void(const QString& text)> searchTermChangedHandler;

    QList<MenuEntry> dataList;

    void reloadData();
    // The size the content asks for.
    QSize sizeHint() const override;
    void tearDown();
    void updateSize();

    double minWidth() const { return m_minWidth; }
    double cellHeight() const { return m_cellHeight; }
    CustomTableView* tableView() const { return m_tableView; }
    MenuSearchView* searchView() const { return m_searchView; }
    // The row's view when it has been made (it is in sight), else null.
    QWidget* rowView(int row) const;
    int rowHeight(int row) const;
    bool shouldSelectRow(int row) const;
    void performSearch();

    void enterPressed(CustomTableView* tableView, int row) override;
    void spacePressed(CustomTableView* tableView, int row) override;
    void leftPressed(CustomTableView* tableView, int row) override;
    void rightPressed(CustomTableView* tableView, int row) override;
    void doubleClicked(CustomTableView* tableView, int row) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activateRow(int row);
    void adjustRunningTimer(int row, int minutes);
    void cellRowButtonClicked(int row);
    void tableViewClicked(const QModelIndex& index);
    void mouseMovedTo(const QPoint& globalPosition);
    void makeVisibleRowViews();
    QWidget* makeRowView(int row);
    void sendKeyToTable(QKeyEvent* event);
    bool searchKey(QKeyEvent* event);
    // Chooses the row whose hot key was pressed; false when none has it.
    bool chooseHotkeyRow(const QKeyEvent& event);

    double m_minWidth;
    double m_cellHeight = 16;
    int m_searchHeight = 0;
    int m_adjustHeight = 0;
    int m_stopHeight = 0;
    CustomTableView* m_tableView;
    class Model;
    Model* m_model;
    QSize m_size;
    MenuSearchView* m_searchView;
    std::unique_ptr<DelayedAction> m_delayedSearchAction;
};
