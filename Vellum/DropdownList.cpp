#include "Vellum/DropdownList.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/WorkerPool.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>

#include <atomic>
#include <cmath>

// Shared with the searches in flight: they outlive the list when it closes meanwhile.
struct DropdownList::SearchState {
    std::atomic<quint64> generation{0};
    DropdownList* list = nullptr;
};

DropdownList::DropdownList(QList<FormItem> formItems, std::optional<qsizetype> selectedIndex, double minWidth)
    : m_formItems(std::move(formItems)), m_selectedIndex(selectedIndex), m_minWidth(minWidth),
      m_showsSearch(m_formItems.size() > searchThreshold), m_dataList(m_formItems),
      m_search(std::make_shared<SearchState>()) {
    m_search->list = this;
}

DropdownList::~DropdownList() {
    m_delayedReloadWorker.cancel();
    // Any search still running stops at its next entry and delivers to nobody.
    ++m_search->generation;
    m_search->list = nullptr;
}

qsizetype DropdownList::indexInFormItems(const FormItem& item) const {
    const qsizetype index = m_formItems.indexOf(item);
    return index < 0 ? 0 : index;
}

bool DropdownList::isRowSelectable(qsizetype row) const {
    return row >= 0 && row < m_dataList.size() && m_dataList.at(row).isEnabled();
}

bool DropdownList::isRowChosen(qsizetype row) const {
    return row >= 0 && row < m_dataList.size() && m_selectedIndex &&
           *m_selectedIndex == indexInFormItems(m_dataList.at(row));
}

std::optional<qsizetype> DropdownList::initialScrollRow() const {
    if (!m_selectedIndex || *m_selectedIndex < 0 || *m_selectedIndex >= m_dataList.size())
        return std::nullopt;
    return m_selectedIndex;
}

std::optional<qsizetype> DropdownList::initialHighlight() const {
    const std::optional<qsizetype> row = initialScrollRow();
    return row && isRowSelectable(*row) ? row : std::nullopt;
}

QString DropdownList::indentation(const FormItem& item) {
    return QStringLiteral("   ").repeated(std::max(0, item.indentationLevel()));
}

QString DropdownList::displayName(const FormItem& item) {
    return QString(item.name()).remove(QLatin1Char('\n'));
}

QSizeF DropdownList::size(const std::function<double(const FormItem&)>& entryWidth, double searchFieldHeight,
                          double heightLimit) const {
    double contentHeight = double(m_dataList.size()) * (cellHeight + rowSpacing);
    if (m_showsSearch)
        contentHeight += searchFieldHeight + topPadding;
    double widest = 0;
    for (const FormItem& item : m_formItems) {
        widest = std::max(widest, entryWidth(item) + cellPadding);
        if (widest >= maxWidth)
            break;
    }
    const double width = std::max(m_minWidth, std::min(widest, maxWidth));
    return {std::round(width), std::round(std::min(contentHeight, heightLimit))};
}

void DropdownList::chooseRow(qsizetype row) {
    if (!isRowSelectable(row))
        return;
    if (const auto handler = selectionChangedHandler)
        handler(indexInFormItems(m_dataList.at(row)));
}

namespace {

// The entries' tree, found in one pass: where each entry's first equal stands, and each
// position's parent (the nearest earlier position with a smaller level).
class EntryTree {
public:
    explicit EntryTree(const QList<FormItem>& items) : m_parents(items.size(), -1) {
        QList<qsizetype> open;
        for (qsizetype i = 0; i < items.size(); ++i) {
            while (!open.isEmpty() &&
                   items.at(open.last()).indentationLevel() >= items.at(i).indentationLevel())
                open.removeLast();
            if (!open.isEmpty())
                m_parents[i] = open.last();
            open.append(i);
        }
        // Backwards, so that equal entries end up at the first one's position.
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            m_firstPositions.insert(keyOf(items.at(i)), i);
    }

    // Entries are equal by name and value; separators by identity.
    static QString keyOf(const FormItem& item) {
        return item.isSeparator() ? item.id().toString() : item.name() + QChar(0x1F) + item.value();
    }
    // The position of the parent of the entry's first equal; −1 for none.
    qsizetype parentOf(const FormItem& item) const {
        const qsizetype position = m_firstPositions.value(keyOf(item), -1);
        return position < 0 ? -1 : m_parents.at(position);
    }

private:
    QHash<QString, qsizetype> m_firstPositions;
    QList<qsizetype> m_parents;
};

} // namespace

std::optional<FormItem> DropdownList::parent(const QList<FormItem>& items, const FormItem& item) {
    const qsizetype position = EntryTree(items).parentOf(item);
    return position < 0 ? std::nullopt : std::optional(items.at(position));
}

QList<FormItem> DropdownList::filterItems(const QList<FormItem>& items, const QString& text,
                                          const std::function<bool()>& isCancelled) {
    if (text.isEmpty())
        return items;
    const EntryTree tree(items);
    QList<FormItem> result;
    QSet<QString> inResult;
    auto matches = [&text](const FormItem& entry) { return entry.name().toLower().contains(text); };
    auto append = [&](const FormItem& entry) {
        if (!inResult.contains(EntryTree::keyOf(entry))) {
            inResult.insert(EntryTree::keyOf(entry));
            result.append(entry);
        }
    };
    for (const FormItem& item : items) {
        if (isCancelled())
            return result;
        bool found = matches(item);
        QList<qsizetype> ancestors;
        for (qsizetype up = tree.parentOf(item); up >= 0; up = tree.parentOf(items.at(up))) {
            ancestors.prepend(up);
            found = found || matches(items.at(up));
        }
        if (!found)
            continue;
        for (const qsizetype ancestor : std::as_const(ancestors))
            append(items.at(ancestor));
        append(item);
    }
    return result;
}

void DropdownList::searchTextChanged(const QString& text) {
    const QString searchText = text.toLower();
    const quint64 generation = ++m_search->generation;
    m_delayedReloadWorker.run([this, searchText, generation] {
        const bool showsSpinner = !searchText.isEmpty();
        if (showsSpinner && !m_isSearching) {
            m_isSearching = true;
            if (const auto handler = resultsChanged)
                handler();
        }
        std::weak_ptr<SearchState> state = m_search;
        const QList<FormItem> items = m_formItems;
        workerPool().start([state, items, searchText, generation] {
            const std::shared_ptr<SearchState> search = state.lock();
            if (!search)
                return;
            QList<FormItem> result = filterItems(
                items, searchText, [&search, generation] { return search->generation != generation; });
            MainQueue::async([state, generation, result = std::move(result)]() mutable {
                if (const std::shared_ptr<SearchState> current = state.lock(); current && current->list)
                    current->list->deliver(generation, std::move(result));
            });
        });
    });
}

void DropdownList::deliver(quint64 generation, QList<FormItem> result) {
    // A superseded search's result is dropped; the latest search hides the spinner.
    if (generation != m_search->generation)
        return;
    m_isSearching = false;
    m_dataList = std::move(result);
    if (const auto handler = resultsChanged)
        handler();
}
