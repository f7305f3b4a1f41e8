#include "app/Classes/controls/FormTaskSelection.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/rows/EmptyCellData.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/Drawing.h"
#include "Vellum/FormElementTextInput.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>

#include <optional>
#include <vector>

namespace {

constexpr int kMinimumHeight = 300;
constexpr int kSpacing = 8;
constexpr int kButtonGap = 6;
constexpr int kBoxGap = 10;
constexpr int kDotSize = 8;
constexpr int kRowHeight = 22;
constexpr double kSmallFontSize = 11;
constexpr int kCompletedRole = Qt::UserRole + 1;
constexpr int kPlaceholderRole = Qt::UserRole + 2;

QColor colorOf(const AData* object) {
    if (const auto* task = dynamic_cast<const ATask*>(object)) {
        const RGBColor color = task->displayColor();
        return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
    }
    return QColor::fromRgb(QRgb(object->intValue(QStringLiteral("color"))));
}

QPixmap dot(const QColor& color) {
    QPixmap pixmap(kDotSize, kDotSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0.5, 0.5, kDotSize - 1, kDotSize - 1));
    return pixmap;
}

// Completed and archived rows at half opacity; the placeholder row twice as high.
class OutlineCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        if (index.data(kCompletedRole).toBool())
            painter->setOpacity(0.5);
        QStyledItemDelegate::paint(painter, option, index);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight((index.data(kPlaceholderRole).toBool() ? 2 : 1) * kRowHeight);
        return size;
    }
};

QPushButton* toggleButton(const QString& title, const QString& alternateTitle) {
    auto* button = new QPushButton(title);
    button->setCheckable(true);
    button->setFlat(true);
    button->setFont(Drawing::standardFontOf(kSmallFontSize));
    QObject::connect(button, &QPushButton::toggled, button, [button, title, alternateTitle](bool on) {
        button->setText(on ? alternateTitle : title);
    });
    return button;
}

} // namespace

// The outline's rows, built from the data at each reload: the top-level projects and
// categories, and below them what the filter lists of each.
class FormTaskSelection::OutlineModel : public QAbstractItemModel {
public:
    struct Node {
        AData* object = nullptr;
        std::optional<EmptyCellData> placeholder;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit OutlineModel(FormTaskSelection& owner) : m_owner(owner) {}

    void rebuild(const QList<AData*>& topLevel) {
        beginResetModel();
        m_root.children.clear();
        for (AData* object : topLevel)
            addNode(m_root, object);
        if (m_root.children.empty()) {
            auto placeholder = std::make_unique<Node>();
            placeholder->placeholder.emplace(EmptyCellData::CellType::noSelectableProjects);
            placeholder->parent = &m_root;
            m_root.children.push_back(std::move(placeholder));
        }
        endResetModel();
    }
    // Every row shows its tick again.
    void refreshStates() { refresh(QModelIndex()); }

    QList<QModelIndex> rootIndexes() const {
        QList<QModelIndex> indexes;
        for (int row = 0; row < rowCount(QModelIndex()); ++row)
            indexes.append(index(row, 0, QModelIndex()));
        return indexes;
    }
    static AData* objectAt(const QModelIndex& index) {
        return nodeAt(index) ? nodeAt(index)->object : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const Node* node = parent.isValid() ? nodeAt(parent) : &m_root;
        if (column != 0 || row < 0 || row >= int(node->children.size()))
            return {};
        return createIndex(row, column, node->children[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const Node* node = nodeAt(child);
        if (!node || node->parent == &m_root)
            return {};
        return createIndex(node->parent->row, 0, node->parent);
    }
    int rowCount(const QModelIndex& parent) const override {
        const Node* node = parent.isValid() ? nodeAt(parent) : &m_root;
        return int(node->children.size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Node* node = nodeAt(index);
        if (!node)
            return Qt::NoItemFlags;
        // The placeholder's box does nothing.
        return node->object ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const Node* node = nodeAt(index);
        if (!node)
            return {};
        if (node->placeholder) {
            switch (role) {
            case Qt::DisplayRole:
                return node->placeholder->text();
            case Qt::CheckStateRole:
                return Qt::Unchecked;
            case kPlaceholderRole:
                return true;
            default:
                return {};
            }
        }
        const AData* object = node->object;
        switch (role) {
        case Qt::DisplayRole:
            return object->name();
        case Qt::DecorationRole:
            if (dynamic_cast<const ProjectCategory*>(object))
                return {};
            return dot(colorOf(object));
        case Qt::CheckStateRole:
            return m_owner.state(object);
        case kCompletedRole:
            return object->completedDate().has_value();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        AData* object = objectAt(index);
        if (!object || role != Qt::CheckStateRole)
            return false;
        m_owner.projectCheckBoxChanged(object, Qt::CheckState(value.toInt()));
        return true;
    }

private:
    static Node* nodeAt(const QModelIndex& index) { return static_cast<Node*>(index.internalPointer()); }

    void addNode(Node& parent, AData* object) {
        if (!object)
            return;
        auto node = std::make_unique<Node>();
        node->object = object;
        node->parent = &parent;
        node->row = int(parent.children.size());
        Node& added = *node;
        parent.children.push_back(std::move(node));
        for (AData* child : m_owner.childrenOf(object))
            addNode(added, child);
    }

    void refresh(const QModelIndex& parent) {
        const int rows = rowCount(parent);
        if (rows == 0)
            return;
        Q_EMIT dataChanged(index(0, 0, parent), index(rows - 1, 0, parent), {Qt::CheckStateRole});
        for (int row = 0; row < rows; ++row)
            refresh(index(row, 0, parent));
    }

    FormTaskSelection& m_owner;
    Node m_root;
};

FormTaskSelection::FormTaskSelection(DataModel& model)
    : m_model(model), m_outline(std::make_unique<OutlineModel>(*this)) {
    m_filter.projectState = ProjectState::active;
}

FormTaskSelection::~FormTaskSelection() = default;

void FormTaskSelection::setupViews() {
    m_containerView = new QWidget;
    m_containerView->setMinimumHeight(kMinimumHeight);
    own(m_containerView);

    m_outlineView = new QTreeView;
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setAlternatingRowColors(false);
    m_outlineView->setSelectionMode(QAbstractItemView::NoSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setItemDelegate(new OutlineCellDelegate(m_outlineView));
    m_outlineView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_outlineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outlineView->header()->setMinimumSectionSize(100);
    m_outlineView->setFrameShape(QFrame::StyledPanel);
    // The form's own background shows behind the rows; the boxes keep theirs.
    m_outlineView->viewport()->setBackgroundRole(QPalette::Window);

    m_showArchiveCheckBox = new QCheckBox(localized(QStringLiteral("RecordsFilterArchived")));
    m_showCompletedTasksCheckBox = new QCheckBox(localized(QStringLiteral("RecordsFilterCompleted")));
    for (QCheckBox* box : {m_showArchiveCheckBox, m_showCompletedTasksCheckBox})
        box->setFont(Drawing::standardFontOf(kSmallFontSize));
    // As the filter starts: active projects, completed tasks shown.
    m_showArchiveCheckBox->setChecked(m_filter.projectState != ProjectState::active);
    m_showCompletedTasksCheckBox->setChecked(!m_filter.hideCompletedTasks);

    m_filterInput = FormViewFactory::shared()->textInput();
    m_filterInput->setType(TextInputType::search);
    m_filterInput->setPlaceholder(localized(QStringLiteral("RecordsFilterProjectsPlaceholder")));

    auto* label = new QLabel(localized(QStringLiteral("RecordsFilterProjects")));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    m_expandCollapseButton = toggleButton(localized(QStringLiteral("RecordsExpandAll")),
                                          localized(QStringLiteral("RecordsCollapseAll")));
    m_selectAllNoneButton = toggleButton(localized(QStringLiteral("RecordsSelectAll")),
                                         localized(QStringLiteral("RecordsSelectNone")));

    auto* top = new QHBoxLayout;
    top->addWidget(label, 1, Qt::AlignBaseline);
    top->addWidget(m_selectAllNoneButton, 0, Qt::AlignBaseline);
    top->addSpacing(kButtonGap);
    top->addWidget(m_expandCollapseButton, 0, Qt::AlignBaseline);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showCompletedTasksCheckBox);
    bottom->addSpacing(kBoxGap);
    bottom->addWidget(m_showArchiveCheckBox);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(m_containerView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addLayout(top);
    layout->addWidget(m_outlineView, 1);
    layout->addWidget(dynamic_cast<FormElementViews&>(*m_filterInput).view());
    layout->addLayout(bottom);

    QObject::connect(m_showArchiveCheckBox, &QCheckBox::toggled, m_containerView,
                     [this](bool checked) { archiveCheckBoxChanged(checked); });
    QObject::connect(m_showCompletedTasksCheckBox, &QCheckBox::toggled, m_containerView,
                     [this](bool checked) { completedCheckBoxChanged(checked); });
    QObject::connect(m_expandCollapseButton, &QPushButton::clicked, m_containerView,
                     [this](bool on) { expandCollapseButtonClicked(on); });
    QObject::connect(m_selectAllNoneButton, &QPushButton::clicked, m_containerView,
                     [this](bool on) { selectAllNoneButtonClicked(on); });
    const std::weak_ptr<FormBase> weak = weak_from_this();
    m_filterInput->setValueChanged([weak](FormElement&) {
        if (const auto self = std::static_pointer_cast<FormTaskSelection>(weak.lock()))
            self->searchTermChanged();
    });
}

QList<QWidget*> FormTaskSelection::responderViews() const {
    return {dynamic_cast<FormElementViews&>(*m_filterInput).view()};
}

void FormTaskSelection::setEnabled(bool enabled) {
    FormBase::setEnabled(enabled);
    m_outlineView->setEnabled(enabled);
}

void FormTaskSelection::setSelectedTasks(const Selection& selection) {
    m_selectedTasks = selection;
    m_outline->refreshStates();
}

void FormTaskSelection::setFilter(const DataFilter& filter) {
    m_filter = filter;
    reload();
}

void FormTaskSelection::reload() {
    // While the user types, the field already holds the term: writing it again would move
    // the cursor to the end and drop the field's undo steps.
    if (m_filterInput->value() != m_filter.searchTerm)
        m_filterInput->setValue(m_filter.searchTerm);
    rebuildOutline();
    if (!std::exchange(m_reloaded, true)) {
        if (!m_outlineView->model())
            m_outlineView->setModel(m_outline.get());
        // The first time, each category opens (its own rows stay shut).
        for (const QModelIndex& index : m_outline->rootIndexes())
            if (dynamic_cast<ProjectCategory*>(OutlineModel::objectAt(index)))
                m_outlineView->expand(index);
    }
}

void FormTaskSelection::rebuildOutline() {
    QSet<const AData*> open;
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_outline->rowCount(parent); ++row) {
            const QModelIndex index = m_outline->index(row, 0, parent);
            if (m_outlineView->isExpanded(index)) {
                open.insert(OutlineModel::objectAt(index));
                collect(index);
            }
        }
    };
    collect(QModelIndex());
    m_outline->rebuild(topLevelRows());
    std::function<void(const QModelIndex&)> reopen = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_outline->rowCount(parent); ++row) {
            const QModelIndex index = m_outline->index(row, 0, parent);
            if (open.contains(OutlineModel::objectAt(index))) {
                m_outlineView->expand(index);
                reopen(index);
            }
        }
    };
    reopen(QModelIndex());
}

QList<AData*> FormTaskSelection::topLevelRows() const {
    QList<AData*> rows;
    for (const OutlineRow& row : m_model.outlineItems(m_filter, true, false, false)) {
        if (AData* const* object = std::get_if<AData*>(&row))
            rows.append(*object);
    }
    return rows;
}

QList<AData*> FormTaskSelection::childrenOf(const AData* object) const {
    QList<AData*> children;
    if (const auto* category = dynamic_cast<const ProjectCategory*>(object)) {
        for (Project* project : category->sortedProjects(m_filter))
            children.append(project);
    } else if (const auto* project = dynamic_cast<const Project*>(object)) {
        for (ATask* task : project->sortedTasks(m_filter))
            children.append(task);
    } else if (const auto* task = dynamic_cast<const ATask*>(object)) {
        for (ATask* subtask : task->sortedSubtasks(m_filter))
            children.append(subtask);
    }
    return children;
}

Qt::CheckState FormTaskSelection::state(const AData* object) const {
    const auto entry = m_selectedTasks.constFind(object->uniqueID());
    if (entry == m_selectedTasks.constEnd())
        return Qt::Unchecked;
    return entry->size() == m_allSelectionIdentifiers.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void FormTaskSelection::tick(AData* object) {
    if (object)
        m_selectedTasks.insert(object->uniqueID(), m_allSelectionIdentifiers);
}

void FormTaskSelection::changeSelection(AData* object, bool deselect) {
    const QString identifier = object->uniqueID();
    if (identifier.isEmpty())
        return;
    if (deselect)
        m_selectedTasks.remove(identifier);
    else
        tick(object);

    if (auto* category = dynamic_cast<ProjectCategory*>(object)) {
        for (Project* project : category->sortedProjects(m_filter))
            changeSelection(project, deselect);
    } else if (auto* project = dynamic_cast<Project*>(object)) {
        for (ATask* task : project->sortedTasks(m_filter))
            changeSelection(task, deselect);
        if (!deselect)
            tick(project->relatedCategory());
    } else if (auto* task = dynamic_cast<ATask*>(object)) {
        for (ATask* subtask : task->sortedSubtasks(m_filter)) {
            if (!deselect && m_skipFixedRateTasksDuringSelection && dynamic_cast<FixedRateSubTask*>(subtask))
                continue;
            changeSelection(subtask, deselect);
        }
        // Ticking marks the parents; unticking leaves them as they are.
        if (!deselect) {
            ATask* parent = task->relatedTask();
            tick(parent);
            Project* owner =
                parent && parent->relatedProject() ? parent->relatedProject() : task->relatedProject();
            tick(owner);
            if (owner)
                tick(owner->relatedCategory());
        }
    }
}

void FormTaskSelection::projectCheckBoxChanged(AData* object, Qt::CheckState state) {
    changeSelection(object, state == Qt::Unchecked);
    selectionChangedByUser();
}

void FormTaskSelection::selectAllNoneButtonClicked(bool on) {
    m_selectedTasks.clear();
    if (on) {
        for (const QModelIndex& index : m_outline->rootIndexes())
            if (AData* object = OutlineModel::objectAt(index))
                changeSelection(object, false);
    }
    selectionChangedByUser();
}

void FormTaskSelection::selectionChangedByUser() {
    m_outline->refreshStates();
    reportUserChange();
}

void FormTaskSelection::expandCollapseButtonClicked(bool on) {
    if (on)
        m_outlineView->expandAll();
    else
        m_outlineView->collapseAll();
}

void FormTaskSelection::archiveCheckBoxChanged(bool checked) {
    m_filter.projectState = checked ? ProjectState::all : ProjectState::active;
    reload();
}

void FormTaskSelection::completedCheckBoxChanged(bool checked) {
    m_filter.hideCompletedTasks = !checked;
    reload();
}

void FormTaskSelection::searchTermChanged() {
    m_filter.searchTerm = m_filterInput->value();
    reload();
    // The search is no change of the selection: the owner hears of it without the mark.
    if (const ValueChanged handler = valueChanged())
        handler(*this);
}
