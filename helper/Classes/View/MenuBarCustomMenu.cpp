#include "helper/Classes/View/MenuBarCustomMenu.h"

#include "helper/Classes/View/MenuRows.h"

#include "Plinth/DelayedAction.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <cmath>

namespace {

using Kind = MenuEntry::Kind;
using ActionKind = MenuEntry::Entry::Action::Kind;

constexpr double kScreenShare = 0.9;
constexpr int kSearchExtraHeight = 4;
// Rows made beyond the visible ones, so that a short scroll shows no empty row.
constexpr int kExtraRows = 4;

} // namespace

// Paints a row's selection and nothing else: the row views show the texts.
class RowBackgroundDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        background.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    }
};

// The table's rows: the label of an entry row for type selection; rows that cannot be
// chosen are disabled, so that the arrow keys pass over them.
class MenuBarCustomMenu::Model : public QAbstractListModel {
public:
    explicit Model(const MenuBarCustomMenu& menu) : m_menu(menu) {}

    void reset(int rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() >= m_menu.dataList.size())
            return {};
        const MenuEntry& entry = m_menu.dataList.at(index.row());
        return entry.kind == Kind::entry ? QVariant(entry.row.label) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return m_menu.shouldSelectRow(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                   : Qt::NoItemFlags;
    }

private:
    const MenuBarCustomMenu& m_menu;
    int m_rows = 0;
};

MenuBarCustomMenu::MenuBarCustomMenu(double minWidth)
    : m_minWidth(minWidth), m_tableView(new CustomTableView(this)), m_model(new Model(*this)),
      m_searchView(new MenuSearchView), m_delayedSearchAction(std::make_unique<DelayedAction>(searchDelay)) {
    resize(int(minWidth), int(5 * m_cellHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);

    m_model->setParent(this);
    m_tableView->setModel(m_model);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A separator's row is lower than a line of text.
    m_tableView->verticalHeader()->setMinimumSectionSize(1);
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setMouseTracking(true);
    m_tableView->viewport()->setMouseTracking(true);
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setAttribute(Qt::WA_TranslucentBackground);
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableView->setKeyDelegate(this);
    m_tableView->setItemDelegate(new RowBackgroundDelegate(m_tableView));
    connect(m_tableView, &QAbstractItemView::clicked, this, &MenuBarCustomMenu::tableViewClicked);
    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MenuBarCustomMenu::makeVisibleRowViews);

    m_searchView->installEventFilter(this);
    connect(m_searchView, &QLineEdit::textEdited, this, [this] {
        m_delayedSearchAction->run([menu = QPointer(this)] {
            if (menu)
                menu->performSearch();
        });
    });

    m_searchHeight = m_searchView->sizeHint().height() + kSearchExtraHeight;
    m_adjustHeight = MenuAdjustTimerView().sizeHint().height();
    m_stopHeight = MenuStopPastTimerView().sizeHint().height();
}

MenuBarCustomMenu::~MenuBarCustomMenu() {
    m_delayedSearchAction->cancel();
    // The search field is a row view of the table only while a list holds a search row.
    if (!m_searchView->parent())
        delete m_searchView;
}

QWidget* MenuBarCustomMenu::rowView(int row) const {
    return row >= 0 && row < m_model->rowCount() ? m_tableView->indexWidget(m_model->index(row, 0)) : nullptr;
}

int MenuBarCustomMenu::rowHeight(int row) const {
    if (row < 0 || row >= dataList.size())
        return 0;
    switch (dataList.at(row).kind) {
    case Kind::entry:
        return int(m_cellHeight) + rowSpacing;
    case Kind::adjustStart:
        return m_adjustHeight + rowSpacing;
    case Kind::stopPast:
        return m_stopHeight + rowSpacing;
    case Kind::search:
        return m_searchHeight + rowSpacing;
    case Kind::separator:
        return separatorHeight;
    }
    return 0;
}

bool MenuBarCustomMenu::shouldSelectRow(int row) const {
    return row >= 0 && row < dataList.size() && dataList.at(row).kind == Kind::entry &&
           !dataList.at(row).row.isTitle;
}

void MenuBarCustomMenu::reloadData() {
    const int selected = m_tableView->selectedRow();
    // The search field lives on; every other row view is made afresh for the new list.
    if (m_searchView->parent()) {
        m_searchView->hide();
        m_searchView->setParent(nullptr);
    }
    m_model->reset(int(dataList.size()));
    updateSize();
    makeVisibleRowViews();
    if (selected >= 0 && selected < dataList.size() && shouldSelectRow(selected))
        m_tableView->selectRow(selected, false);
    if (window() != this && window()->isVisible()) {
        if (m_tableView->selectedRow() >= 0)
            m_tableView->setFocus();
        else
            m_searchView->setFocus();
    }
}

void MenuBarCustomMenu::updateSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double limit = screen ? kScreenShare * screen->availableGeometry().height() : 0;
    const QFontMetrics metrics(menuFont());
    const QFontMetrics titleMetrics(MenuCellView::titleFont());
    double widest = 0;
    bool measuredEntry = false;
    for (const MenuEntry& entry : dataList) {
        double measured = 0;
        if (entry.kind == Kind::entry) {
            measured = MenuCellView::fittingWidth(entry.row, metrics, titleMetrics);
            measuredEntry = true;
        } else if (entry.kind == Kind::adjustStart) {
            measured = MenuAdjustTimerView().sizeHint().width();
        } else if (entry.kind == Kind::stopPast) {
            measured = MenuStopPastTimerView().sizeHint().width();
        } else {
            continue;
        }
        widest = std::max(widest, measured + widthPadding);
        if (widest >= maxWidth)
            break;
    }
    if (measuredEntry)
        m_cellHeight = metrics.height();
    // Entry rows take the default height; only the few others are sized one by one.
    m_tableView->verticalHeader()->setDefaultSectionSize(int(m_cellHeight) + rowSpacing);
    double fitting = 0;
    for (int row = 0; row < dataList.size(); ++row) {
        const int height = rowHeight(row);
        if (fitting < limit)
            fitting += height;
        if (dataList.at(row).kind != Kind::entry)
            m_tableView->setRowHeight(row, height);
    }
    const double height = std::min(fitting, limit);
    const double width = std::max(m_minWidth, std::min(widest, double(maxWidth)));
    m_size = QSize(int(std::round(width)), int(std::round(height)));
    resize(m_size);
    updateGeometry();
    if (resizedHandler)
        resizedHandler();
}

QSize MenuBarCustomMenu::sizeHint() const {
    return m_size;
}

void MenuBarCustomMenu::makeVisibleRowViews() {
    if (dataList.isEmpty())
        return;
    const int first = std::max(0, m_tableView->rowAt(0));
    int last = m_tableView->rowAt(std::max(height(), m_tableView->viewport()->height()) - 1);
    if (last < 0)
        last = int(dataList.size()) - 1;
    last = std::min(int(dataList.size()) - 1, last + kExtraRows);
    for (int row = first; row <= last; ++row) {
        if (!rowView(row))
            m_tableView->setIndexWidget(m_model->index(row, 0), makeRowView(row));
    }
}

QWidget* MenuBarCustomMenu::makeRowView(int row) {
    const MenuEntry& entry = dataList.at(row);
    const QPointer<MenuBarCustomMenu> menu(this);
    switch (entry.kind) {
    case Kind::entry: {
        auto* cell = new MenuCellView;
        cell->data = entry.row;
        cell->update();
        cell->clickArea()->setProperty("tag", row);
        cell->clickArea()->installEventFilter(this);
        connect(cell->clickArea(), &QAbstractButton::clicked, this,
                [this, row] { cellRowButtonClicked(row); });
        return cell;
    }
    case Kind::adjustStart: {
        auto* view = new MenuAdjustTimerView;
        view->startTime = entry.start;
        view->updateLabel();
        view->adjustHandler = [menu, taskID = entry.taskID](int minutes) {
            if (menu && menu->adjustStartHandler)
                menu->adjustStartHandler(taskID, minutes);
        };
        return view;
    }
    case Kind::stopPast: {
        auto* view = new MenuStopPastTimerView;
        view->stopHandler = [menu, taskID = entry.taskID](int minutes) {
            if (menu && menu->adjustedStopHandler)
                menu->adjustedStopHandler(taskID, minutes);
        };
        return view;
    }
    case Kind::search: {
        // The field moves to its row inside a frame that keeps the row's spacing.
        auto* frame = new QWidget;
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, kSearchExtraHeight / 2, 0, kSearchExtraHeight / 2);
        layout->addWidget(m_searchView);
        m_searchView->setProperty("tag", row);
        m_searchView->show();
        return frame;
    }
    case Kind::separator:
        return new MenuSeparatorCell;
    }
    return nullptr;
}

void MenuBarCustomMenu::tearDown() {
    resizedHandler = nullptr;
    entryClicked = nullptr;
    adjustStartHandler = nullptr;
    adjustedStopHandler = nullptr;
    searchTermChangedHandler = nullptr;
    m_tableView->setKeyDelegate(nullptr);
    m_searchView->removeEventFilter(this);
    m_delayedSearchAction->cancel();
}

void MenuBarCustomMenu::performSearch() {
    m_tableView->clearSelection();
    if (searchTermChangedHandler)
        searchTermChangedHandler(m_searchView->text().toLower());
}

void MenuBarCustomMenu::activateRow(int row) {
    if (row >= 0 && row < dataList.size() && entryClicked)
        entryClicked(dataList.at(row));
}

void MenuBarCustomMenu::adjustRunningTimer(int row, int minutes) {
    if (row < 0 || row >= dataList.size())
        return;
    const MenuEntry& entry = dataList.at(row);
    if (entry.kind == Kind::entry && entry.row.action.kind == ActionKind::stop && adjustStartHandler)
        adjustStartHandler(entry.row.action.taskID, minutes);
}

void MenuBarCustomMenu::enterPressed(CustomTableView*, int row) {
    activateRow(row);
}

void MenuBarCustomMenu::spacePressed(CustomTableView*, int row) {
    activateRow(row);
}

void MenuBarCustomMenu::leftPressed(CustomTableView*, int row) {
    adjustRunningTimer(row, -1);
}

void MenuBarCustomMenu::rightPressed(CustomTableView*, int row) {
    adjustRunningTimer(row, 1);
}

void MenuBarCustomMenu::doubleClicked(CustomTableView*, int) {}

void MenuBarCustomMenu::cellRowButtonClicked(int row) {
    activateRow(row);
}

void MenuBarCustomMenu::tableViewClicked(const QModelIndex& index) {
    activateRow(index.row());
}

void MenuBarCustomMenu::mouseMovedTo(const QPoint& globalPosition) {
    const int row = m_tableView->rowAt(m_tableView->viewport()->mapFromGlobal(globalPosition).y());
    if (shouldSelectRow(row)) {
        if (m_tableView->selectedRow() != row)
            m_tableView->selectRow(row, false);
    } else {
        m_tableView->clearSelection();
    }
}

void MenuBarCustomMenu::sendKeyToTable(QKeyEvent* event) {
    QKeyEvent press(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QKeyEvent release(QEvent::KeyRelease, event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(m_tableView, &press);
    QApplication::sendEvent(m_tableView, &release);
}

bool MenuBarCustomMenu::searchKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        window()->close();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (m_tableView->selectedRow() < 0) {
            const int searchRow = m_searchView->property("tag").toInt();
            m_tableView->selectionModel()->setCurrentIndex(m_model->index(searchRow, 0),
                                                           QItemSelectionModel::NoUpdate);
        }
        sendKeyToTable(event);
        m_tableView->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        sendKeyToTable(event);
        return true;
    default:
        return chooseHotkeyRow(*event);
    }
}

bool MenuBarCustomMenu::chooseHotkeyRow(const QKeyEvent& event) {
    const QKeySequence pressed(event.keyCombination());
    for (int row = 0; row < dataList.size(); ++row) {
        const MenuEntry& entry = dataList.at(row);
        if (entry.kind == Kind::entry && !entry.row.hotkey.isEmpty() &&
            menuHotkeySequence(entry.row.hotkey) == pressed) {
            activateRow(row);
            return true;
        }
    }
    return false;
}

void MenuBarCustomMenu::keyPressEvent(QKeyEvent* event) {
    if (chooseHotkeyRow(*event))
        return;
    QWidget::keyPressEvent(event);
}

bool MenuBarCustomMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_searchView && event->type() == QEvent::KeyPress)
        return searchKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseMove)
        mouseMovedTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    else if (event->type() == QEvent::Resize && watched == m_tableView->viewport())
        makeVisibleRowViews();
    return QWidget::eventFilter(watched, event);
}

void MenuBarCustomMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSize();
    makeVisibleRowViews();
    m_searchView->setFocus();
}
