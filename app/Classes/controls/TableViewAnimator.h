#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// What the animator needs of a table: its selection, a reload, and row animations.
class AnimatedTable {
public:
    enum class RowAnimation { fade = 1, slideUp = 16, slideDown = 32 };
    // Deletions by their rows in the old list, insertions by their rows in the new list, then
    // moves from and to rows of the list as it stands after the changes before them.
    struct RowChanges {
        QList<int> deletes;
        RowAnimation deleteAnimation = RowAnimation::slideUp;
        QList<int> inserts;
        QList<std::pair<int, int>> moves;
        bool operator==(const RowChanges& other) const = default;
    };

    virtual ~AnimatedTable() = default;

    // In ascending order.
    virtual QList<int> selectedRows() const = 0;
    virtual void selectRow(int row, bool extendSelection) = 0;
    // Shows the data source's list as it is now.
    virtual void reloadData() = 0;
    virtual bool isInWindow() const = 0;
    // Plays the changes (deletions and insertions, then the moves); `completion` runs once
    // they have played, never inside this call.
    virtual void animateRowChanges(const RowChanges& changes, std::function<void()> completion) = 0;
    // Ends a running animation at once; its completion runs before this returns.
    virtual void removeAllAnimations() = 0;
};

// Turns the difference between the list a table shows and a new list into animated row
// deletions, insertions and moves, then reloads the table and selects again the entries
// that were selected. Large lists (over 500 entries), lists with an entry twice, changes of
// 100 rows or more and the first list a table gets are shown by a plain reload. Entries
// compare with ==. Main thread only.
template <typename Entry> class TableViewAnimator {
public:
    static constexpr qsizetype maxAnimatedEntries = 500;
    static constexpr qsizetype maxAnimatedChanges = 99;

    TableViewAnimator() = default;
    TableViewAnimator(const TableViewAnimator&) = delete;
    TableViewAnimator& operator=(const TableViewAnimator&) = delete;

    // The list the table shows, or will show once the running animation has ended.
    const QList<Entry>& currentDataList() const { return m_currentDataList; }
    void setCurrentDataList(QList<Entry> list) { m_currentDataList = std::move(list); }
    AnimatedTable* currentTableView() const { return m_tableObject ? m_table : nullptr; }
    // `table` must be a QObject: the animator holds it weakly.
    void setCurrentTableView(AnimatedTable* table) {
        m_table = table;
        m_tableObject = dynamic_cast<QObject*>(table);
    }
    bool isAnimating() const { return m_isAnimating; }
    // Runs at the end of every update that reloads the table.
    void setUpdateDidCompleteHandler(std::function<void()> handler) {
        m_updateDidCompleteHandler = std::move(handler);
    }

    // Brings `table` from the current list to `dataList`, which its data source already
    // answers with. Not while an animation runs.
    void update(AnimatedTable& table, const QList<Entry>& dataList) {
        m_selectedRows = items(table.selectedRows());
        table.removeAllAnimations();
        // The cheap tests first: a large list is never searched for duplicates.
        if (currentTableView() != &table || dataList.size() > maxAnimatedEntries ||
            m_currentDataList.size() > maxAnimatedEntries || m_currentDataList == dataList ||
            !hasDistinctItems(dataList)) {
            m_currentDataList = dataList;
            setCurrentTableView(&table);
            finishUpdate();
            return;
        }
        const AnimatedTable::RowChanges changes = rowChanges(m_currentDataList, dataList);
        const qsizetype total = changes.deletes.size() + changes.inserts.size() + changes.moves.size();
        m_currentDataList = dataList;
        if (total >= 1 && total <= maxAnimatedChanges)
            apply(table, changes);
        else if (!m_isAnimating)
            finishUpdate();
    }

    // Reloads the current table and selects again what was selected.
    void finishUpdate() {
        AnimatedTable* table = currentTableView();
        if (!table)
            return;
        table->reloadData();
        m_isAnimating = false;
        for (const Entry& entry : std::exchange(m_selectedRows, {})) {
            if (const qsizetype row = m_currentDataList.indexOf(entry); row >= 0)
                table->selectRow(int(row), true);
        }
        if (m_updateDidCompleteHandler)
            m_updateDidCompleteHandler();
    }

    // The changes that take `old` to `changed`: deletions by old rows, insertions by new rows,
    // and moves on the working list after them, in the order they apply.
    static AnimatedTable::RowChanges rowChanges(const QList<Entry>& old, const QList<Entry>& changed) {
        AnimatedTable::RowChanges changes;
        changes.deleteAnimation =
            old.size() == 1 ? AnimatedTable::RowAnimation::fade : AnimatedTable::RowAnimation::slideUp;
        QList<Entry> working = old;
        for (qsizetype i = 0; i < old.size(); ++i) {
            if (!changed.contains(old[i])) {
                changes.deletes.append(int(i));
                working.removeAll(old[i]);
            }
        }
        for (qsizetype j = 0; j < changed.size(); ++j) {
            if (!working.contains(changed[j])) {
                changes.inserts.append(int(j));
                working.insert(std::min(j, working.size()), changed[j]);
            }
        }
        for (qsizetype j = 0; j < changed.size(); ++j) {
            const Entry& entry = changed[j];
            const qsizetype from = std::max<qsizetype>(0, working.indexOf(entry));
            const qsizetype to = std::max<qsizetype>(0, changed.indexOf(entry));
            if (from == to)
                continue;
            changes.moves.append({int(from), int(to)});
            working.removeAt(from);
            working.insert(std::min(to, working.size()), entry);
        }
        return changes;
    }

    static bool hasDistinctItems(const QList<Entry>& list) {
        for (qsizetype i = 0; i < list.size(); ++i)
            for (qsizetype j = i + 1; j < list.size(); ++j)
                if (list[i] == list[j])
                    return false;
        return true;
    }

private:
    // The entries of the current list at `rows`, in row order; rows past its end are skipped.
    QList<Entry> items(const QList<int>& rows) const {
        QList<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        QList<Entry> entries;
        for (int row : sorted)
            if (row >= 0 && row < m_currentDataList.size())
                entries.append(m_currentDataList[row]);
        return entries;
    }

    void apply(AnimatedTable& table, const AnimatedTable::RowChanges& changes) {
        if (!table.isInWindow()) {
            finishUpdate();
            return;
        }
        m_isAnimating = true;
        std::weak_ptr<bool> alive = m_alive;
        table.animateRowChanges(changes, [this, alive] {
            if (alive.lock())
                finishUpdate();
        });
    }

    QList<Entry> m_currentDataList;
    AnimatedTable* m_table = nullptr;
    QPointer<QObject> m_tableObject;
    QList<Entry> m_selectedRows;
    bool m_isAnimating = false;
    std::function<void()> m_updateDidCompleteHandler;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
