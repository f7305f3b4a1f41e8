#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "Vellum/FormBase.h"
#include "VellumWidgets/FormElementViews.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>

class AData;
class DataModel;
class FormElementTextInput;
class QCheckBox;
class QPushButton;
class QTreeView;

// The categories, projects, tasks and sub-tasks as an outline with a check box on each row,
// for choosing any of them. A tick applies to a set of identifiers (one fixed one for a
// filter, the members being assigned for the team's task assignment): a row ticked for all
// of them is on, for some of them mixed. Ticking a row ticks everything below it and marks
// its parents; unticking leaves the parents as they are. The element has its own search
// field, a box for archived projects, a box for completed tasks and buttons that expand or
// collapse all rows and tick all or nothing.
class FormTaskSelection : public FormBase, public FormElementViews {
public:
    // Each ticked object's unique identifier with the identifiers it is ticked for.
    using Selection = QHash<QString, QSet<QString>>;

    explicit FormTaskSelection(DataModel& model);
    ~FormTaskSelection() override;

    QSet<QString> allSelectionIdentifiers() const { return m_allSelectionIdentifiers; }
    void setAllSelectionIdentifiers(const QSet<QString>& identifiers) {
        m_allSelectionIdentifiers = identifiers;
    }
    const Selection& selectedTasks() const { return m_selectedTasks; }
    void setSelectedTasks(const Selection& selection);
    // Ticking a task leaves its fixed-rate items unticked.
    bool skipFixedRateTasksDuringSelection() const { return m_skipFixedRateTasksDuringSelection; }
    void setSkipFixedRateTasksDuringSelection(bool skip) { m_skipFixedRateTasksDuringSelection = skip; }
    const DataFilter& filter() const { return m_filter; }
    // The outline follows at once.
    void setFilter(const DataFilter& filter);
    // Builds the outline afresh from the data; the first time the categories open.
    void reload();

    // Unchecked, PartiallyChecked (mixed) or Checked.
    Qt::CheckState state(const AData* object) const;

    void setupViews() override;
    QWidget* view() const override { return m_containerView; }
    QList<QWidget*> responderViews() const override;
    void setEnabled(bool enabled) override;

    QTreeView* outlineView() const { return m_outlineView; }
    QCheckBox* showArchiveCheckBox() const { return m_showArchiveCheckBox; }
    QCheckBox* showCompletedTasksCheckBox() const { return m_showCompletedTasksCheckBox; }
    const std::shared_ptr<FormElementTextInput>& filterInput() const { return m_filterInput; }
    QPushButton* expandCollapseButton() const { return m_expandCollapseButton; }
    QPushButton* selectAllNoneButton() const { return m_selectAllNoneButton; }

private:
    class OutlineModel;
    friend class OutlineModel;

    // The rows of the outline's top: the projects without a category, then the categories.
    QList<AData*> topLevelRows() const;
    QList<AData*> childrenOf(const AData* object) const;
    // Keeps the rows open that were open, across a rebuild of the rows.
    void rebuildOutline();
    // The user set the box of `object` to `state`.
    void projectCheckBoxChanged(AData* object, Qt::CheckState state);
    void changeSelection(AData* object, bool deselect);
    void tick(AData* object);
    void selectAllNoneButtonClicked(bool on);
    void expandCollapseButtonClicked(bool on);
    void archiveCheckBoxChanged(bool checked);
    void completedCheckBoxChanged(bool checked);
    void searchTermChanged();
    // The user changed the ticks: the rows show them, the owner hears of it.
    void selectionChangedByUser();

    DataModel& m_model;
    bool m_skipFixedRateTasksDuringSelection = false;
    QSet<QString> m_allSelectionIdentifiers;
    DataFilter m_filter;
    Selection m_selectedTasks;
    bool m_reloaded = false;
    std::unique_ptr<OutlineModel> m_outline;
    QWidget* m_containerView = nullptr;
    QTreeView* m_outlineView = nullptr;
    QCheckBox* m_showArchiveCheckBox = nullptr;
    QCheckBox* m_showCompletedTasksCheckBox = nullptr;
    std::shared_ptr<FormElementTextInput> m_filterInput;
    QPushButton* m_expandCollapseButton = nullptr;
    QPushButton* m_selectAllNoneButton = nullptr;
};
