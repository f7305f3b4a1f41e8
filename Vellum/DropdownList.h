#pragma once

#include "Plinth/DelayedAction.h"
#include "Vellum/FormItem.h"

#include <QtCore/QList>
#include <QtCore/QSizeF>

#include <functional>
#include <memory>
#include <optional>

// The list a drop-down opens: its rows, their size, the choice and, above 20 entries, the
// search. Rows are entries of `formItems` (all, or a search's result); the choice goes out
// as an index into `formItems`. Entries form a tree through their indentation levels.
class DropdownList {
public:
    static constexpr double topPadding = 5;
    static constexpr double cellHeight = 16;
    static constexpr double rowSpacing = 6;
    static constexpr double maxWidth = 500;
    // Room for the check mark and the insets around an entry's text.
    static constexpr double cellPadding = 26;
    static constexpr int searchThreshold = 20;
    static constexpr int searchDelayMs = 200;

    DropdownList(QList<FormItem> formItems, std::optional<qsizetype> selectedIndex, double minWidth);
    ~DropdownList();
    DropdownList(const DropdownList&) = delete;
    DropdownList& operator=(const DropdownList&) = delete;

    const QList<FormItem>& formItems() const { return m_formItems; }
    const QList<FormItem>& dataList() const { return m_dataList; }
    std::optional<qsizetype> selectedIndex() const { return m_selectedIndex; }
    double minWidth() const { return m_minWidth; }
    bool showsSearch() const { return m_showsSearch; }
    bool isSearching() const { return m_isSearching; }

    // Index in `formItems` of the first entry equal to `item`; 0 when none is.
    qsizetype indexInFormItems(const FormItem& item) const;
    bool isRowSelectable(qsizetype row) const;
    // Whether the row shows the check mark of the current choice.
    bool isRowChosen(qsizetype row) const;
    // The row to highlight when the list opens (the choice, if enabled) and the row to scroll to.
    std::optional<qsizetype> initialHighlight() const;
    std::optional<qsizetype> initialScrollRow() const;
    // Three blanks per level and the name without line breaks; the colour dot comes between.
    static QString indentation(const FormItem& item);
    static QString displayName(const FormItem& item);

    // The list's size: its rows (and the search field) up to `heightLimit`, as wide as its
    // widest entry within the control's width and 500. `entryWidth` measures an entry's text
    // and mark; measuring stops once an entry reaches 500.
    QSizeF size(const std::function<double(const FormItem&)>& entryWidth, double searchFieldHeight,
                double heightLimit) const;

    // The user chose the row (a click or Return): an enabled entry goes to the handler.
    void chooseRow(qsizetype row);
    std::function<void(qsizetype index)> selectionChangedHandler;

    // The user changed the search text: after a pause of 0.2 s the entries are searched in the
    // background. A newer text supersedes every earlier search; only the latest one's result
    // ever becomes `dataList`.
    void searchTextChanged(const QString& text);
    // Called on the main thread after `dataList` or `isSearching` changed.
    std::function<void()> resultsChanged;

    // The entry's parent: the nearest entry before it with a smaller level; none at the top.
    static std::optional<FormItem> parent(const QList<FormItem>& items, const FormItem& item);
    // Entries whose name, or an ancestor's, contains `text` (lower case) ignoring case, each
    // after its ancestors. Stops early, with what it has, once `isCancelled` answers true.
    static QList<FormItem> filterItems(const QList<FormItem>& items, const QString& text,
                                       const std::function<bool()>& isCancelled);

private:
    struct SearchState;
    void deliver(quint64 generation, QList<FormItem> result);

    const QList<FormItem> m_formItems;
    const std::optional<qsizetype> m_selectedIndex;
    const double m_minWidth;
    const bool m_showsSearch;
    QList<FormItem> m_dataList;
    bool m_isSearching = false;
    DelayedAction m_delayedReloadWorker{searchDelayMs / 1000.0};
    std::shared_ptr<SearchState> m_search;
};
