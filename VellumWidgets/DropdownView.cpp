#include "VellumWidgets/DropdownView.h"

#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/SyncSpinner.h"
#include "Vellum/FormResource.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int inset = 5;
const QString dot = QStringLiteral("● ");
const QString checkMark = QStringLiteral("✓");

// The entry's icon, tinted in the row's text colour.
QImage iconOf(const FormItem& item, const QColor& color) {
    if (!item.image())
        return {};
    const QImage image = item.image()->source == FormItem::ImageType::Source::system
                             ? QIcon::fromTheme(item.image()->name).pixmap(32).toImage()
                             : Images::named(item.image()->name);
    return image.isNull() ? image : Images::tinted(image, color);
}

} // namespace

// Draws a row: the check mark, the indentation, the colour dot, the name and the icon; a line
// for a separator.
class DropdownView::RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(DropdownView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, int(DropdownList::cellHeight + DropdownList::rowSpacing)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const DropdownList& list = *m_view->m_list;
        const qsizetype row = index.row();
        if (row >= list.dataList().size())
            return;
        const FormItem& item = list.dataList().at(row);
        painter->save();
        if (item.isSeparator()) {
            painter->setPen(option.palette.color(QPalette::Mid));
            const int y = option.rect.center().y();
            painter->drawLine(option.rect.left() + inset, y, option.rect.right() - inset, y);
            painter->restore();
            return;
        }
        const bool highlighted = option.state & QStyle::State_Selected;
        if (highlighted)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        QColor text = option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
        if (!item.isEnabled())
            text.setAlphaF(0.5);
        painter->setPen(text);
        painter->setLayoutDirection(option.direction);
        // Laid out left to right, and mirrored in the row for right to left.
        const auto visual = [&option](const QRect& rect) {
            return QStyle::visualRect(option.direction, option.rect, rect);
        };
        const Qt::Alignment leading =
            Qt::AlignVCenter | QStyle::visualAlignment(option.direction, Qt::AlignLeft);
        const QFontMetrics metrics(option.font);
        QRect area = option.rect.adjusted(inset, 0, -inset, 0);
        const int markWidth = metrics.horizontalAdvance(checkMark);
        if (list.isRowChosen(row))
            painter->drawText(visual(area), leading, checkMark);
        area.setLeft(area.left() + markWidth + inset);
        const QString indentation = DropdownList::indentation(item);
        area.setLeft(area.left() + metrics.horizontalAdvance(indentation));
        if (const auto color = item.color()) {
            painter->setPen(QColor::fromRgbF(color->red, color->green, color->blue, text.alphaF()));
            painter->drawText(visual(area), leading, dot);
            area.setLeft(area.left() + metrics.horizontalAdvance(dot));
            painter->setPen(text);
        }
        const QImage icon = iconOf(item, text);
        const int iconSize = metrics.height();
        const QString name = metrics.elidedText(DropdownList::displayName(item), Qt::ElideRight,
                                                area.width() - (icon.isNull() ? 0 : iconSize + 4));
        painter->drawText(visual(area), leading, name);
        if (!icon.isNull()) {
            const int x = area.left() + metrics.horizontalAdvance(name) + 4;
            painter->drawImage(visual(QRect(x, area.center().y() - iconSize / 2, iconSize, iconSize)), icon);
        }
        painter->restore();
    }

    // The width a row needs for its entry, without the list's own padding.
    static double entryWidth(const QFont& font, const FormItem& item) {
        const QFontMetricsF metrics(font);
        double width =
            metrics.horizontalAdvance(DropdownList::indentation(item) + DropdownList::displayName(item));
        if (item.color())
            width += metrics.horizontalAdvance(dot);
        if (item.image())
            width += metrics.height() + 4;
        return width;
    }

private:
    DropdownView* m_view;
};

DropdownView::DropdownView(QList<FormItem> formItems, std::optional<qsizetype> selectedIndex, double minWidth,
                           QWidget* parent)
    : QFrame(parent, Qt::Popup),
      m_list(std::make_unique<DropdownList>(std::move(formItems), selectedIndex, minWidth)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_list->showsSearch()) {
        layout->addSpacing(int(DropdownList::topPadding));
        m_searchField = new QLineEdit;
        m_searchField->setPlaceholderText(FormResource::localized(QStringLiteral("FormSearchField")));
        m_searchField->setClearButtonEnabled(true);
        m_searchField->installEventFilter(this);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 0, 8, 0);
        row->addWidget(m_searchField);
        layout->addLayout(row);
        m_loadingSpinner = new SyncSpinner(SyncSpinner::SpinnerType::small, m_searchField);
        m_loadingSpinner->hide();
        QObject::connect(m_searchField, &QLineEdit::textChanged, this,
                         [this](const QString& text) { m_list->searchTextChanged(text); });
    }
    m_tableView = new QListWidget;
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setItemDelegate(new RowDelegate(this));
    m_tableView->setMouseTracking(true);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setFocusPolicy(m_list->showsSearch() ? Qt::ClickFocus : Qt::StrongFocus);
    m_tableView->installEventFilter(this);
    layout->addWidget(m_tableView);

    QObject::connect(m_tableView, &QListWidget::entered, this, [this](const QModelIndex& index) {
        if (m_list->isRowSelectable(index.row()))
            m_tableView->setCurrentRow(index.row());
        else
            m_tableView->clearSelection();
    });
    QObject::connect(m_tableView, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { m_list->chooseRow(m_tableView->row(item)); });
    m_list->resultsChanged = [this] {
        showSearchState();
        reloadRows();
        updateSize();
    };
    reloadRows();
}

DropdownView::~DropdownView() = default;

void DropdownView::reloadRows() {
    m_tableView->clear();
    for (qsizetype row = 0; row < m_list->dataList().size(); ++row) {
        const FormItem& entry = m_list->dataList().at(row);
        auto* item = new QListWidgetItem(DropdownList::displayName(entry));
        Qt::ItemFlags flags = Qt::NoItemFlags;
        if (m_list->isRowSelectable(row))
            flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        item->setFlags(flags);
        m_tableView->addItem(item);
    }
}

void DropdownView::showSearchState() {
    if (!m_loadingSpinner)
        return;
    const QSize size = m_loadingSpinner->sizeHint();
    m_loadingSpinner->setGeometry(m_searchField->width() - 5 - size.width(),
                                  (m_searchField->height() - size.height()) / 2, size.width(), size.height());
    m_loadingSpinner->setVisible(m_list->isSearching());
    // The spinner takes the place of the clear button while it turns.
    m_searchField->setClearButtonEnabled(!m_list->isSearching());
    if (m_list->isSearching())
        m_loadingSpinner->startAnimation(1.0);
    else
        m_loadingSpinner->stopAnimation();
}

void DropdownView::updateSize() {
    const QScreen* screen = QApplication::primaryScreen();
    const double limit = screen ? screen->availableGeometry().height() / 2.0 : 0;
    const QFont font = m_tableView->font();
    const QSizeF size =
        m_list->size([&font](const FormItem& item) { return RowDelegate::entryWidth(font, item); },
                     m_searchField ? m_searchField->sizeHint().height() : 0, limit);
    const int frame = 2 * frameWidth();
    // Rows cut off by the height limit scroll: the scroller takes its width beside them.
    const double rowsHeight =
        double(m_list->dataList().size()) * (DropdownList::cellHeight + DropdownList::rowSpacing);
    const bool scrolls =
        rowsHeight > size.height() - (m_searchField ? m_searchField->sizeHint().height() : 0);
    const int scroller = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    resize(int(size.width()) + frame + scroller, int(size.height()) + frame);
    if (isVisible())
        place();
}

void DropdownView::place() {
    // A list that grows or shrinks stays at the control's leading edge. A control near the
    // screen's edge would open its list past it: like a menu, the list moves in as far as it
    // must.
    const QPoint corner(isRightToLeft() ? m_control.right() + 1 - frameGeometry().width() : m_control.left(),
                        m_control.top());
    const QScreen* screen = QGuiApplication::screenAt(m_control.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int left = std::clamp(corner.x(), area.left(),
                                std::max(area.left(), area.right() + 1 - frameGeometry().width()));
    const int top = std::clamp(corner.y(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - frameGeometry().height()));
    move(left, top);
}

void DropdownView::popUp(const QRect& control) {
    m_control = control;
    updateSize();
    place();
    show();
    // Again once shown, when the frame's size is known.
    place();
    if (m_searchField)
        m_searchField->setFocus();
    else
        m_tableView->setFocus();
    if (const auto row = m_list->initialScrollRow()) {
        m_tableView->scrollToItem(m_tableView->item(int(*row)));
        if (m_list->initialHighlight())
            m_tableView->setCurrentRow(int(*row));
    }
}

bool DropdownView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_searchField && (key == Qt::Key_Up || key == Qt::Key_Down || isReturn)) {
        // Arrows and Return in the search field move and choose in the list.
        QKeyEvent forwarded(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_tableView, &forwarded);
        return true;
    }
    if (watched == m_tableView && isReturn) {
        m_list->chooseRow(m_tableView->currentRow());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
