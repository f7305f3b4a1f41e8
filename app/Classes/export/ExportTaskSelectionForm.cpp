#include "app/Classes/export/ExportTaskSelectionForm.h"

#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/model/RecordsFilterModel.h"

#include <QtCore/QPointer>

namespace {

// The one selection identifier: a whole task is ticked.
const QString kWholeTask = QStringLiteral("-");

} // namespace

ExportTaskSelectionForm::ExportTaskSelectionForm(const ExportFormServices& services)
    : Form(QString(), services.viewFactory, 500, 1.0), m_recordsFilterModel(services.recordsFilter),
      m_taskSelectionElement(FormBase::make<FormTaskSelection>(services.model)) {
    buildElements();
    QPointer<ExportTaskSelectionForm> self(this);
    m_taskSelectionElement->setValueChanged([self](FormElement&) {
        if (self)
            self->selectionChanged();
    });
}

void ExportTaskSelectionForm::buildElements() {
    FormTaskSelection::Selection selection;
    for (const QString& identifier : m_recordsFilterModel.selectedTaskIDs().value_or(QStringList()))
        selection.insert(identifier, {kWholeTask});
    FormTaskSelection& element = *m_taskSelectionElement;
    element.setLabel(QString());
    element.setAllSelectionIdentifiers({kWholeTask});
    element.setSelectedTasks(selection);
    DataFilter filter = element.filter();
    filter.searchTerm = m_recordsFilterModel.projectsSearchTerm();
    element.setFilter(filter);
    element.reload();
    element.setSkipFixedRateTasksDuringSelection(false);
    element.reload();
    add(m_taskSelectionElement);
}

void ExportTaskSelectionForm::selectionChanged() {
    const QStringList identifiers = m_taskSelectionElement->selectedTasks().keys();
    m_recordsFilterModel.setSelectedTaskIDs(identifiers.isEmpty() ? std::nullopt
                                                                  : std::optional<QStringList>(identifiers));
    m_recordsFilterModel.performAction(RecordsFilterModel::Event::changed);
}
