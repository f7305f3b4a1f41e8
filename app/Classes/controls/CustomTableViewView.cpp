#include "app/Classes/controls/CustomTableViewView.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/RowActionSpace.h"
#include "app/Classes/controls/Theme.h"

#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/CustomTableView.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

const QString CustomTableViewView::rowsMimeType = QStringLiteral("application/x-velt3-table-rows");

namespace {

constexpr int kAnimationMilliseconds = 250;
constexpr int kRowActionButtonSize = 28;
// Between the button and the row's end.
constexpr int kRowActionButtonInset = 8;

// The table draws nothing of its own over its background: no selection, no separators.
class PlainRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
};

// A row on screen while a change plays: a row of the new list, one that arrives, or one that
// leaves (shown by the view it had).
struct DisplayRow {
    int dataRow = -1;
    int height = 0;
    bool arriving = false;
    bool leaving = false;
    QPointer<QWidget> ghost;
};

} // namespace

struct CustomTableViewView::Private {
    CustomTableView* table = nullptr;
    RowsModel* model = nullptr;
    QPointer<QObject> delegateObject;
    CustomTableViewViewDataDelegate* delegate = nullptr;
    // The row views on screen, by the table's row.
    QHash<int, QPointer<QWidget>> cells;
    // Views out of sight, kept under their object name for makeView().
    QMultiHash<QString, QPointer<QWidget>> reusable;
    bool observesScrolling = false;
    QToolButton* rowActionButton = nullptr;
    // The row view the mouse is over, and the one the button was placed on.
    QPointer<QWidget> hoveredCell;
    QPointer<QWidget> rowActionCell;
    bool rowActionUpdatePending = false;

    // While a change plays, the table's rows are these; otherwise they are the list's.
    std::optional<std::vector<DisplayRow>> displayRows;
    RowAnimation deleteAnimation = RowAnimation::slideUp;
    QVariantAnimation animation;
    std::function<void()> animationCompletion;

    CustomTableViewViewDataDelegate* liveDelegate() const { return delegateObject ? delegate : nullptr; }
};

// The table's rows: the list's rows, or the rows of a playing change. It carries dragged
// rows under the program's own type and takes drops between rows only.
class CustomTableViewView::RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(CustomTableViewView& owner) : m_owner(owner) {}

    // The list's row shown in the table's row; none for a row that leaves.
    std::optional<int> dataRow(int tableRow) const {
        const auto& display = m_owner.d->displayRows;
        if (!display)
            return tableRow >= 0 && tableRow < m_shownRows ? std::optional(tableRow) : std::nullopt;
        if (tableRow < 0 || tableRow >= int(display->size()) || (*display)[size_t(tableRow)].leaving)
            return std::nullopt;
        return (*display)[size_t(tableRow)].dataRow;
    }
    int tableRow(int dataRow) const {
        const auto& display = m_owner.d->displayRows;
        if (!display)
            return dataRow;
        for (size_t i = 0; i < display->size(); ++i)
            if (!(*display)[i].leaving && (*display)[i].dataRow == dataRow)
                return int(i);
        return -1;
    }
    void reset(int shownRows) {
        beginResetModel();
        m_shownRows = shownRows;
        endResetModel();
    }
    void resetTo(std::vector<DisplayRow> rows) {
        beginResetModel();
        m_owner.d->displayRows = std::move(rows);
        endResetModel();
    }
    void resetToList() {
        beginResetModel();
        m_owner.d->displayRows.reset();
        m_shownRows = int(m_owner.m_dataList.size());
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid())
            return 0;
        const auto& display = m_owner.d->displayRows;
        return display ? int(display->size()) : m_shownRows;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    // The rows draw themselves; a screen reader hears what their views say they show.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::AccessibleTextRole && role != Qt::AccessibleDescriptionRole)
            return {};
        const QWidget* view = m_owner.d->cells.value(index.row()).data();
        if (!view)
            return {};
        return role == Qt::AccessibleTextRole ? view->accessibleName() : view->accessibleDescription();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return m_owner.m_enableDrag ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_owner.m_enableDrag)
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {rowsMimeType}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        QList<int> rows;
        for (const QModelIndex& index : indexes)
            if (const std::optional<int> row = dataRow(index.row()); row && !rows.contains(*row))
                rows.append(*row);
        std::sort(rows.begin(), rows.end());
        CustomTableViewViewDataDelegate* delegate = m_owner.d->liveDelegate();
        if (rows.isEmpty() || !m_owner.m_enableDrag || !delegate || !delegate->canDrag(rows.first()))
            return nullptr;
        QJsonArray array;
        for (int row : rows)
            array.append(row);
        auto* data = new QMimeData;
        data->setData(rowsMimeType, QJsonDocument(array).toJson(QJsonDocument::Compact));
        return data;
    }

    // Between rows only: a drop on a row is refused.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                         const QModelIndex& parent) const override {
        return action == Qt::MoveAction && data && data->hasFormat(rowsMimeType) &&
               !(row < 0 && parent.isValid());
    }

    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override {
        if (!canDropMimeData(data, action, row, column, parent))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(data->data(rowsMimeType));
        if (!document.isArray())
            return false;
        QList<int> rows;
        for (const QJsonValue& value : document.array()) {
            if (!value.isDouble())
                return false;
            rows.append(value.toInt());
        }
        std::sort(rows.begin(), rows.end());
        const int count = int(m_owner.m_dataList.size());
        // Below the last row counts as the gap after it.
        int target = row < 0 ? count : row;
        if (((!rows.isEmpty() && rows.first() < target) || (rows.isEmpty() && target >= 1)) && target < count)
            --target;
        target = std::min(count - 1, target);
        if (CustomTableViewViewDataDelegate* delegate = m_owner.d->liveDelegate())
            delegate->moveRows(rows, target);
        return true;
    }

private:
    CustomTableViewView& m_owner;
    int m_shownRows = 0;
};

// Lets only the rows the delegate allows be selected.
class CustomTableViewView::RowSelectionModel : public QItemSelectionModel {
public:
    RowSelectionModel(CustomTableViewView& owner, QAbstractItemModel* model)
        : QItemSelectionModel(model), m_owner(owner) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
        QItemSelection allowed;
        CustomTableViewViewDataDelegate* delegate = m_owner.d->liveDelegate();
        for (const QItemSelectionRange& range : selection) {
            // Runs of allowed rows become one range each: a selection of thousands of
            // single-row ranges makes every later question about it slow.
            int first = -1;
            auto close = [&](int last) {
                if (first >= 0)
                    allowed.select(model()->index(first, range.left()), model()->index(last, range.right()));
                first = -1;
            };
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const std::optional<int> dataRow = m_owner.d->model->dataRow(row);
                if (delegate && dataRow && delegate->canSelect(*dataRow)) {
                    if (first < 0)
                        first = row;
                } else {
                    close(row - 1);
                }
            }
            close(range.bottom());
        }
        QItemSelectionModel::select(allowed, command);
    }

private:
    CustomTableViewView& m_owner;
};

CustomTableViewView::CustomTableViewView(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
    setupViews();
}

CustomTableViewView::~CustomTableViewView() {
    d->animation.stop();
    // Taking the model away scrolls the table back, which would ask the delegate for views;
    // a screen that goes with its table is partly gone by now.
    d->delegate = nullptr;
    d->delegateObject = nullptr;
    d->table->setModel(nullptr);
}

void CustomTableViewView::setupViews() {
    d->table = new CustomTableView(this);
    d->model = new RowsModel(*this);
    d->model->setParent(this);
    CustomTableView* table = d->table;
    table->setModel(d->model);
    QItemSelectionModel* previous = table->selectionModel();
    table->setSelectionModel(new RowSelectionModel(*this, d->model));
    delete previous;
    table->setItemDelegate(new PlainRowDelegate(table));
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the list for the window's next control; the arrow keys move within it.
    table->setTabKeyNavigation(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(0);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setDropIndicatorShown(true);
    table->setDragDropOverwriteMode(false);
    table->viewport()->installEventFilter(this);
    d->rowActionButton = new QToolButton(table->viewport());
    d->rowActionButton->setFocusPolicy(Qt::NoFocus);
    d->rowActionButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    d->rowActionButton->setIconSize(QSize(18, 18));
    d->rowActionButton->resize(kRowActionButtonSize, kRowActionButtonSize);
    d->rowActionButton->hide();
    d->rowActionButton->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);

    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRowHighlights(); });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        layoutCells();
        scrollViewBoundsDidChange();
    });
    d->animation.setDuration(kAnimationMilliseconds);
    d->animation.setEasingCurve(QEasingCurve::InOutQuad);
    d->animation.setStartValue(0.0);
    d->animation.setEndValue(1.0);
    connect(&d->animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!d->displayRows)
            return;
        const double progress = value.toDouble();
        QHeaderView* header = d->table->verticalHeader();
        for (size_t row = 0; row < d->displayRows->size(); ++row) {
            const DisplayRow& shown = (*d->displayRows)[row];
            if (shown.arriving)
                header->resizeSection(int(row), int(std::lround(shown.height * progress)));
            else if (shown.leaving && d->deleteAnimation == RowAnimation::fade && shown.ghost)
                static_cast<QGraphicsOpacityEffect*>(shown.ghost->graphicsEffect())
                    ->setOpacity(1.0 - progress);
            else if (shown.leaving)
                header->resizeSection(int(row), int(std::lround(shown.height * (1.0 - progress))));
        }
        layoutCells();
    });
    connect(&d->animation, &QVariantAnimation::finished, this, [this] {
        if (auto completion = std::exchange(d->animationCompletion, {}))
            completion();
    });
    Theme::shared().addObserver(this, &CustomTableViewView::applyTheme, Theme::Event::changed);
    applyTheme();
}

void CustomTableViewView::applyTheme() {
    const QColor background = NamedColors::named(QStringLiteral("backgroundColor_macOS"));
    QPalette palette = d->table->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    // The delegate shows the selection on the rows' views; the table shows none.
    palette.setColor(QPalette::Highlight, background);
    d->table->setPalette(palette);
    // The viewport paints the background; given only the table's palette, it kept the colour
    // it first inherited.
    d->table->viewport()->setPalette(palette);
    const QColor button = NamedColors::named(Theme::shared().appearanceMode().isDark()
                                                 ? QStringLiteral("backgroundColor_macOS")
                                                 : QStringLiteral("taskBackgroundColor_macOS"));
    d->rowActionButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; "
                                                     "background: %1; }")
                                          .arg(button.name(QColor::HexArgb)));
}

CustomTableView* CustomTableViewView::tableView() const {
    return d->table;
}

CustomTableViewViewDataDelegate* CustomTableViewView::delegate() const {
    return d->liveDelegate();
}

void CustomTableViewView::setDelegate(CustomTableViewViewDataDelegate* delegate) {
    d->delegate = delegate;
    d->delegateObject = dynamic_cast<QObject*>(delegate);
    Q_ASSERT(!delegate || d->delegateObject);
}

void CustomTableViewView::setDataList(const QList<QVariant>& dataList) {
    m_dataList = dataList;
    applyDataList();
}

void CustomTableViewView::applyDataList() {
    if (m_animator.isAnimating()) {
        // The playing change stops; the table shows the new list without a second one.
        m_animator.setCurrentDataList({});
        removeAllAnimations();
        m_animator.setCurrentDataList(m_dataList);
        m_animator.setCurrentTableView(this);
        if (!m_animator.isAnimating())
            m_animator.finishUpdate();
        return;
    }
    m_animator.update(*this, m_dataList);
}

void CustomTableViewView::setUpdateDidCompleteHandler(std::function<void()> handler) {
    m_animator.setUpdateDidCompleteHandler(std::move(handler));
}

void CustomTableViewView::setEnableDrag(bool enable) {
    m_enableDrag = enable;
    d->table->setDragEnabled(enable);
    d->table->setAcceptDrops(enable);
    d->table->viewport()->setAcceptDrops(enable);
    d->table->setDragDropMode(enable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void CustomTableViewView::observeScrolling() {
    d->observesScrolling = true;
}

void CustomTableViewView::scrollViewBoundsDidChange() {
    if (!d->observesScrolling || m_animator.isAnimating())
        return;
    if (CustomTableViewViewDataDelegate* delegate = d->liveDelegate())
        delegate->tableViewDidScroll();
}

bool CustomTableViewView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->table->viewport() && event->type() == QEvent::Resize) {
        layoutCells();
        scrollViewBoundsDidChange();
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != d->rowActionButton && widget != d->table->viewport()) {
            if (event->type() == QEvent::Enter)
                d->hoveredCell = widget;
            else if (d->hoveredCell == widget)
                d->hoveredCell = nullptr;
        }
        scheduleRowActionButtonUpdate();
    }
    return QWidget::eventFilter(watched, event);
}

QToolButton* CustomTableViewView::rowActionButton() const {
    return d->rowActionButton;
}

void CustomTableViewView::scheduleRowActionButtonUpdate() {
    if (std::exchange(d->rowActionUpdatePending, true))
        return;
    QTimer::singleShot(0, this, [this] { updateRowActionButton(); });
}

int CustomTableViewView::tableRowOfCell(const QWidget* view) const {
    if (!view)
        return -1;
    for (auto cell = d->cells.cbegin(); cell != d->cells.cend(); ++cell)
        if (cell.value() == view)
            return cell.key();
    return -1;
}

void CustomTableViewView::showRowActionOn(QWidget* cell) {
    if (d->rowActionCell == cell)
        return;
    if (auto* space = dynamic_cast<RowActionSpace*>(d->rowActionCell.data()))
        space->setRowActionShown(false);
    d->rowActionCell = cell;
    if (auto* space = dynamic_cast<RowActionSpace*>(cell))
        space->setRowActionShown(true);
}

void CustomTableViewView::updateRowActionButton() {
    d->rowActionUpdatePending = false;
    QToolButton* button = d->rowActionButton;
    // From the row onto its button the mouse leaves the row; the button stays for that row
    // while the row is still in the list.
    QWidget* cell = tableRowOfCell(d->hoveredCell) >= 0 ? d->hoveredCell.data()
                    : button->underMouse()              ? d->rowActionCell.data()
                                                        : nullptr;
    const int tableRow = tableRowOfCell(cell);
    const std::optional<int> row =
        tableRow < 0 || m_animator.isAnimating() ? std::nullopt : d->model->dataRow(tableRow);
    const QList<QAction*> actions = row ? rowActions(*row, Qt::RightEdge) : QList<QAction*>();
    if (actions.isEmpty() || !cell->isVisible()) {
        button->hide();
        showRowActionOn(nullptr);
        return;
    }
    button->setDefaultAction(actions.first());
    const QRect frame = cell->geometry();
    const int x = isRightToLeft() ? frame.left() + kRowActionButtonInset
                                  : frame.right() - kRowActionButtonInset - kRowActionButtonSize;
    button->setGeometry(x, frame.center().y() - kRowActionButtonSize / 2, kRowActionButtonSize,
                        kRowActionButtonSize);
    showRowActionOn(cell);
    button->show();
    button->raise();
}

double CustomTableViewView::heightOfRow(int row) const {
    CustomTableViewViewDataDelegate* delegate = d->liveDelegate();
    if (row < 0 || row >= m_dataList.size() || !delegate)
        return invalidRowHeight;
    return delegate->height(row);
}

QList<QAction*> CustomTableViewView::rowActions(int row, Qt::Edge edge) const {
    CustomTableViewViewDataDelegate* delegate = d->liveDelegate();
    if (!delegate)
        return {};
    QAction* action = edge == Qt::RightEdge ? delegate->trailingAction(row) : delegate->leadingAction(row);
    return action ? QList<QAction*>{action} : QList<QAction*>{};
}

QWidget* CustomTableViewView::makeView(const QString& identifier) {
    while (true) {
        const auto found = d->reusable.find(identifier);
        if (found == d->reusable.end())
            return nullptr;
        QPointer<QWidget> view = found.value();
        d->reusable.erase(found);
        if (view)
            return view;
    }
}

QWidget* CustomTableViewView::viewAtRow(int row) const {
    const int tableRow = d->model->tableRow(row);
    return tableRow < 0 ? nullptr : d->cells.value(tableRow).data();
}

int CustomTableViewView::dataRowOf(int tableRow) const {
    return d->model->dataRow(tableRow).value_or(-1);
}

void CustomTableViewView::reloadRow(int row) {
    const int tableRow = d->model->tableRow(row);
    if (tableRow < 0 || !d->cells.contains(tableRow))
        return;
    release(d->cells.take(tableRow));
    layoutCells();
}

QList<int> CustomTableViewView::visibleRows() const {
    QList<int> rows;
    const int count = d->model->rowCount(QModelIndex());
    if (count == 0)
        return rows;
    const int height = d->table->viewport()->height();
    const int first = std::max(0, d->table->rowAt(0));
    int last = d->table->rowAt(std::max(0, height - 1));
    if (last < 0)
        last = count - 1;
    for (int row = first; row <= last; ++row)
        if (const std::optional<int> dataRow = d->model->dataRow(row))
            rows.append(*dataRow);
    return rows;
}

QList<int> CustomTableViewView::selectedRows() const {
    // Read from the selection's ranges: the selection model's own list asks every range again
    // for each row, a quarter of a million questions for 500 rows picked one at a time. The
    // table has one column, so a row in a range is a selected row.
    QList<int> rows;
    for (const QItemSelectionRange& range : d->table->selectionModel()->selection()) {
        for (int tableRow = range.top(); tableRow <= range.bottom(); ++tableRow) {
            if (const std::optional<int> row = d->model->dataRow(tableRow))
                rows.append(*row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CustomTableViewView::selectRow(int row, bool extendSelection) {
    d->table->selectRow(d->model->tableRow(row), extendSelection);
}

bool CustomTableViewView::isInWindow() const {
    return d->table->isVisible();
}

void CustomTableViewView::reloadData() {
    const bool hadSelection = !m_currentSelectionIndexes.isEmpty();
    releaseCells();
    d->model->resetToList();
    // Every row's height, in one pass without a redraw per row.
    QHeaderView* header = d->table->verticalHeader();
    {
        const QSignalBlocker blocker(header);
        header->setUpdatesEnabled(false);
        for (int row = 0; row < m_dataList.size(); ++row)
            header->resizeSection(row, int(std::lround(heightOfRow(row))) + verticalCellSpacing);
        header->setUpdatesEnabled(true);
    }
    d->table->doItemsLayout();
    layoutCells();
    // A selection the reload dropped is no selection any more.
    if (hadSelection)
        updateRowHighlights();
}

void CustomTableViewView::animateRowChanges(const RowChanges& changes, std::function<void()> completion) {
    QHeaderView* header = d->table->verticalHeader();
    std::vector<DisplayRow> rows;
    const int oldCount = d->model->rowCount(QModelIndex());
    for (int row = 0; row < oldCount; ++row) {
        DisplayRow shown;
        shown.height = header->sectionSize(row);
        shown.leaving = changes.deletes.contains(row);
        if (shown.leaving)
            shown.ghost = d->cells.take(row);
        rows.push_back(shown);
    }
    // The position in `rows` of the `index`-th row that stays, or the end.
    auto positionOf = [&rows](int index) {
        int staying = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].leaving)
                continue;
            if (staying++ == index)
                return i;
        }
        return rows.size();
    };
    for (int row : changes.inserts) {
        DisplayRow arriving;
        arriving.arriving = true;
        rows.insert(rows.begin() + qsizetype(positionOf(row)), arriving);
    }
    for (const auto& [from, to] : changes.moves) {
        const size_t at = positionOf(from);
        if (at >= rows.size())
            continue;
        const DisplayRow moved = rows[at];
        rows.erase(rows.begin() + qsizetype(at));
        rows.insert(rows.begin() + qsizetype(positionOf(to)), moved);
    }
    int dataRow = 0;
    for (DisplayRow& shown : rows) {
        if (shown.leaving)
            continue;
        shown.dataRow = dataRow;
        shown.height = int(std::lround(heightOfRow(dataRow++))) + verticalCellSpacing;
    }
    d->deleteAnimation = changes.deleteAnimation;
    for (DisplayRow& shown : rows) {
        if (shown.leaving && shown.ghost && changes.deleteAnimation == RowAnimation::fade)
            shown.ghost->setGraphicsEffect(new QGraphicsOpacityEffect(shown.ghost));
    }

    releaseCells();
    std::vector<DisplayRow> heights = rows;
    d->model->resetTo(std::move(rows));
    {
        const QSignalBlocker blocker(header);
        for (size_t row = 0; row < heights.size(); ++row)
            header->resizeSection(int(row), heights[row].arriving ? 0 : heights[row].height);
    }
    d->table->doItemsLayout();
    layoutCells();
    d->animationCompletion = std::move(completion);
    d->animation.start();
}

void CustomTableViewView::removeAllAnimations() {
    if (d->animation.state() != QAbstractAnimation::Running)
        return;
    d->animation.stop();
    if (auto completion = std::exchange(d->animationCompletion, {}))
        completion();
}

void CustomTableViewView::releaseCells() {
    for (const QPointer<QWidget>& view : std::exchange(d->cells, {}))
        release(view);
    if (d->displayRows)
        for (DisplayRow& shown : *d->displayRows)
            release(std::exchange(shown.ghost, nullptr));
}

void CustomTableViewView::release(QWidget* view) {
    if (!view)
        return;
    // A view kept for reuse must not come back without its figure.
    if (view == d->rowActionCell) {
        d->rowActionButton->hide();
        showRowActionOn(nullptr);
    }
    view->hide();
    view->setGraphicsEffect(nullptr);
    if (view->objectName().isEmpty())
        view->deleteLater();
    else
        d->reusable.insert(view->objectName(), view);
}

void CustomTableViewView::layoutCells() {
    CustomTableViewViewDataDelegate* delegate = d->liveDelegate();
    QWidget* viewport = d->table->viewport();
    const int count = d->model->rowCount(QModelIndex());
    int first = count > 0 ? std::max(0, d->table->rowAt(0)) : 0;
    int last = count > 0 ? d->table->rowAt(std::max(0, viewport->height() - 1)) : -1;
    if (count > 0 && last < 0)
        last = count - 1;
    // Views of rows out of sight go back.
    for (auto cell = d->cells.begin(); cell != d->cells.end();) {
        if (cell.key() < first || cell.key() > last) {
            release(cell.value());
            cell = d->cells.erase(cell);
        } else {
            ++cell;
        }
    }
    for (int row = first; row <= last && row < count; ++row) {
        const QRect frame =
            QRect(0, d->table->rowViewportPosition(row), viewport->width(), d->table->rowHeight(row))
                .adjusted(horizontalCellSpacing / 2, verticalCellSpacing / 2, -horizontalCellSpacing / 2,
                          -verticalCellSpacing / 2);
        QWidget* view = nullptr;
        if (d->displayRows && (*d->displayRows)[size_t(row)].leaving) {
            view = (*d->displayRows)[size_t(row)].ghost;
        } else if (QPointer<QWidget> existing = d->cells.value(row)) {
            view = existing;
        } else if (const std::optional<int> dataRow = d->model->dataRow(row); dataRow && delegate) {
            view = delegate->view(*dataRow);
            if (!view)
                continue;
            view->setParent(viewport);
            view->installEventFilter(this);
            d->cells.insert(row, view);
            if (d->table->selectionModel()->isRowSelected(row, QModelIndex()))
                delegate->didSelect(view, *dataRow);
            else
                delegate->didDeselect(view, *dataRow);
        }
        if (!view)
            continue;
        view->setGeometry(frame);
        view->setVisible(frame.height() > 0);
    }
    // Rows moved under the mouse, or the row with the button went.
    scheduleRowActionButtonUpdate();
}

void CustomTableViewView::updateRowHighlights() {
    CustomTableViewViewDataDelegate* delegate = d->liveDelegate();
    const QList<int> selected = selectedRows();
    const QSet<int> now(selected.begin(), selected.end());
    if (delegate) {
        for (int row : std::as_const(m_currentSelectionIndexes))
            if (row < m_dataList.size() && !now.contains(row))
                if (QWidget* view = viewAtRow(row))
                    delegate->didDeselect(view, row);
        for (int row : std::as_const(now))
            if (row < m_dataList.size())
                if (QWidget* view = viewAtRow(row))
                    delegate->didSelect(view, row);
    }
    m_currentSelectionIndexes = now;
    if (delegate)
        delegate->selectionDidChange(selected);
}
