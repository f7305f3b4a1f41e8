#include "PlinthWidgets/CustomTableView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace {

// How long the row of a closed context menu is still reported.
constexpr int kMenuRowGraceMilliseconds = 200;
constexpr int kScrollAnimationMilliseconds = 250;

} // namespace

CustomTableView::CustomTableView(QWidget* parent) : QTableView(parent) {
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (CustomTableViewKeyDelegate* delegate = keyDelegate())
            delegate->doubleClicked(this, selectedRow());
    });
}

CustomTableViewKeyDelegate* CustomTableView::keyDelegate() const {
    return m_keyDelegateObject ? m_keyDelegate : nullptr;
}

void CustomTableView::setKeyDelegate(CustomTableViewKeyDelegate* delegate) {
    m_keyDelegate = delegate;
    m_keyDelegateObject = dynamic_cast<QObject*>(delegate);
    Q_ASSERT(!delegate || m_keyDelegateObject);
}

int CustomTableView::menuRow() const {
    return m_rowForLastMenu.value_or(selectedRow());
}

void CustomTableView::setContentInsets(const QMargins& insets) {
    if (insets == m_contentInsets)
        return;
    m_contentInsets = insets;
    updateGeometries();
}

void CustomTableView::updateGeometries() {
    QTableView::updateGeometries();
    if (m_contentInsets.isNull())
        return;
    // The headers' margins as the table computes them, so that nested layouts add the insets once.
    const auto extent = [](const QHeaderView* header, bool vertical) {
        if (header->isHidden())
            return 0;
        const QSize hint = header->sizeHint();
        return vertical ? std::min(std::max(header->minimumWidth(), hint.width()), header->maximumWidth())
                        : std::min(std::max(header->minimumHeight(), hint.height()), header->maximumHeight());
    };
    const int width = extent(verticalHeader(), true);
    const int height = extent(horizontalHeader(), false);
    const QMargins headers = isRightToLeft() ? QMargins(0, height, width, 0) : QMargins(width, height, 0, 0);
    setViewportMargins(headers + m_contentInsets);
}

int CustomTableView::selectedRow() const {
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return -1;
    // Asked row by row up to the first: the selection model's list of selected rows asks
    // every range again for each row, which a Copy of 500 rows picked one by one paid for.
    const int current = currentIndex().row();
    if (current >= 0 && selection->isRowSelected(current, rootIndex()))
        return current;
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (selection->isRowSelected(row, range.parent()))
                return row;
        }
    }
    return -1;
}

void CustomTableView::selectRow(int row, bool extendSelection) {
    if (!model() || !selectionModel())
        return;
    const bool extends =
        extendSelection && (selectionMode() == ExtendedSelection || selectionMode() == MultiSelection);
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selectionModel()->select(index,
                             (extends ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                 QItemSelectionModel::Rows);
}

void CustomTableView::scrollToRowAnimated(int row) {
    // The scroll bar counts rows or pixels, as the table scrolls.
    const int target = std::max(
        0, verticalScrollMode() == ScrollPerItem ? row : rowViewportPosition(row) + verticalOffset());
    auto* animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
    animation->setDuration(kScrollAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CustomTableView::keyPressEvent(QKeyEvent* event) {
    // The desktop's other way to a context menu, for keyboards without a menu key: the menu
    // of the current row, where the menu key would open it.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QRect current = visualRect(currentIndex());
        const QPoint at = current.isValid() ? current.center() : QPoint();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &menu);
        return;
    }
    const QString characters = event->text();
    if (characters.isEmpty()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const char16_t first = characters.at(0).unicode();
    CustomTableViewKeyDelegate* delegate = keyDelegate();
    if (first == u'\r' || first == u'\n' || first == 0x03) {
        if (delegate)
            delegate->enterPressed(this, selectedRow());
    } else if (first == u' ') {
        if (delegate)
            delegate->spacePressed(this, selectedRow());
    } else {
        QTableView::keyPressEvent(event);
    }
}

QModelIndex CustomTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (cursorAction == MoveLeft || cursorAction == MoveRight) {
        if (CustomTableViewKeyDelegate* delegate = keyDelegate()) {
            if (cursorAction == MoveLeft)
                delegate->leftPressed(this, selectedRow());
            else
                delegate->rightPressed(this, selectedRow());
        }
        return currentIndex();
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void CustomTableView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = rowAt(event->pos().y());
    m_rowForLastMenu = row;
    // A menu over no row leaves the selection alone.
    if (row >= 0 && selectionModel() && !selectionModel()->isRowSelected(row, QModelIndex()))
        selectRow(row, false);
    if (m_menu)
        m_menu->exec(event->globalPos());
    QTimer::singleShot(kMenuRowGraceMilliseconds, this, [this] { m_rowForLastMenu.reset(); });
}
