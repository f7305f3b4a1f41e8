#pragma once

#include "app/Classes/controls/TableViewAnimator.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class CustomTableView;
class QAction;
class QToolButton;

// What a list screen does for its table: it makes the rows' views and hears what happens
// to them. Implementers are QObjects: the table holds its delegate weakly.
class CustomTableViewViewDataDelegate {
public:
    virtual ~CustomTableViewViewDataDelegate() = default;
    // Only rows answered true can be selected.
    virtual bool canSelect(int row) = 0;
    // The row's view; the table places it and, when it has an object name, keeps it for
    // reuse under that name once the row is out of sight (see makeView).
    virtual QWidget* view(int row) = 0;
    virtual double height(int row) = 0;
    // Asked for the first row of a drag.
    virtual bool canDrag(int row) = 0;
    // Dragged rows were dropped; the delegate changes its data and hands the table a new list.
    virtual void moveRows(const QList<int>& rows, int target) = 0;
    // The row's view is selected, or is not (as it is made, and when the selection changes).
    virtual void didSelect(QWidget* view, int row) = 0;
    virtual void didDeselect(QWidget* view, int row) = 0;
    virtual void selectionDidChange(const QList<int>& rows) = 0;
    // The row's actions from either side; none for none.
    virtual QAction* leadingAction(int row) = 0;
    virtual QAction* trailingAction(int row) = 0;
    // The visible part of the list moved or changed size while no row animation ran.
    virtual void tableViewDidScroll() = 0;
};

// The list of the main window's list screens: one column of rows whose views a delegate
// makes, so that each screen draws its own rows. The screen hands it the whole list of
// entries on every change; the difference is animated for short lists and small changes,
// else the list reloads. Only the rows in sight have views, so long lists stay fast. The
// table draws no selection: it tells the delegate which row views are selected. Rows can
// be reordered by dragging them within the table. The row under the mouse shows its trailing
// action as a button at its end.
class CustomTableViewView : public QWidget, public AnimatedTable {
public:
    // The private type under which dragged rows travel.
    static const QString rowsMimeType;
    static constexpr double invalidRowHeight = 100;
    static constexpr int horizontalCellSpacing = 20;
    static constexpr int verticalCellSpacing = 8;

    explicit CustomTableViewView(QWidget* parent = nullptr);
    ~CustomTableViewView() override;

    CustomTableView* tableView() const;
    CustomTableViewViewDataDelegate* delegate() const;
    // `delegate` must be a QObject.
    void setDelegate(CustomTableViewViewDataDelegate* delegate);
    const QList<QVariant>& dataList() const { return m_dataList; }
    // Shows the list: animated when small, else reloaded.
    void setDataList(const QList<QVariant>& dataList);
    void setUpdateDidCompleteHandler(std::function<void()> handler);
    QSet<int> currentSelectionIndexes() const { return m_currentSelectionIndexes; }
    bool enableDrag() const { return m_enableDrag; }
    void setEnableDrag(bool enable);
    // The delegate hears of scrolling from now on.
    void observeScrolling();
    // A row view change is playing.
    bool isAnimating() const { return m_animator.isAnimating(); }

    // A view kept for reuse under `identifier` (its object name); null when none is free.
    QWidget* makeView(const QString& identifier);
    // The row's view when it has one now; none is made.
    QWidget* viewAtRow(int row) const;
    // The list's row shown in a row of the table (the rows its menu and key delegate name);
    // -1 for none (a row that leaves).
    int dataRowOf(int tableRow) const;
    // Asks the delegate again for the row's view when the row has one now.
    void reloadRow(int row);
    // The rows in sight, in ascending order.
    QList<int> visibleRows() const;
    // The delegate's height of a row; 100 for a row that does not exist or without delegate.
    double heightOfRow(int row) const;
    // The row's action on that side, in a list; empty when there is none.
    QList<QAction*> rowActions(int row, Qt::Edge edge) const;
    // The button at the end of the row under the mouse, with that row's trailing action;
    // hidden while that row has none.
    QToolButton* rowActionButton() const;

    // The table as the animator moves it.
    QList<int> selectedRows() const override;
    void selectRow(int row, bool extendSelection) override;
    void reloadData() override;
    bool isInWindow() const override;
    void animateRowChanges(const RowChanges& changes, std::function<void()> completion) override;
    void removeAllAnimations() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowsModel;
    class RowSelectionModel;
    friend class RowsModel;

    void applyDataList();
    void setupViews();
    void updateRowHighlights();
    void layoutCells();
    void releaseCells();
    void release(QWidget* view);
    void scrollViewBoundsDidChange();
    void applyTheme();
    // On the next turn of the event loop, when the enter and leave events of a move have
    // all arrived.
    void scheduleRowActionButtonUpdate();
    void updateRowActionButton();
    // The view the button shows over; the one it showed over before gets its row back.
    void showRowActionOn(QWidget* cell);
    // The table's row whose view `view` is now; -1 for none.
    int tableRowOfCell(const QWidget* view) const;

    struct Private;
    std::unique_ptr<Private> d;
    QList<QVariant> m_dataList;
    QSet<int> m_currentSelectionIndexes;
    bool m_enableDrag = false;
    TableViewAnimator<QVariant> m_animator;
};
