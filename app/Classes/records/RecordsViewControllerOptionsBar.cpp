// The records screen's options bar, its column layout, the totals button and the subtitle.

#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/controls/RecordsFilterButtons.h"
#include "app/Classes/forms/RecordsFilterForm.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/records/forms/RecordsLayoutForm.h"
#include "app/Classes/records/RecordsTotals.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/CustomTableView.h"
#include "VellumWidgets/FormViewFactory.h"

void RecordsViewController::setupOptionsBar() {
    RecordsFilterButtons::fillPeriodMenu(*m_rangeButton);
    QPointer<RecordsViewController> screen(this);
    m_rangeButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int tag) {
        if (screen)
            screen->periodButtonClicked(button, type, tag);
    };
    m_layoutButton->setTitle(localized(QStringLiteral("Layout")));
    m_layoutButton->clickedHandler = [screen](RoundedButton*, ClickType, int) {
        if (screen)
            screen->layoutButtonClicked();
    };
    m_filterButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int) {
        if (screen)
            screen->filterButtonClicked(button, type);
    };
    setOptionsBarButtons({OptionsBarButton{m_rangeButton.data(), true},
                          OptionsBarButton{makeTimeRevenueButton(m_model), false},
                          OptionsBarButton{m_layoutButton.data(), false},
                          OptionsBarButton{m_filterButton.data(), false}});
}

void RecordsViewController::periodButtonClicked(RoundedButton* button, ClickType clickType, int tag) {
    if (std::shared_ptr<Form> form = RecordsFilterButtons::periodButtonClicked(
            *button, clickType, tag, m_environment.recordsFilter, m_model.localPreferences()))
        showFormPopover(std::move(form), button, m_model);
}

void RecordsViewController::layoutButtonClicked() {
    showFormPopover(std::make_shared<RecordsLayoutForm>(m_model, FormViewFactory::shared()), m_layoutButton,
                    m_model);
}

void RecordsViewController::filterButtonClicked(RoundedButton* button, ClickType clickType) {
    if (clickType == ClickType::right && m_environment.recordsFilter.activeFilterCount() > 0) {
        m_environment.recordsFilter.reset();
        closeActivePopover();
        return;
    }
    showFormPopover(std::make_shared<RecordsFilterForm>(m_environment.recordsFilter, m_environment.members,
                                                        FormViewFactory::shared()),
                    button, m_model);
}

void RecordsViewController::updateOptionsBar() {
    updateFilterButtons();
    updateColumnConfigurations();
    // The last rows scroll clear of the totals button.
    m_tableViewView->tableView()->setContentInsets(QMargins(0, 0, 0, bottomContentInset));
    updateRecordsChartVisibility();
}

void RecordsViewController::updateFilterButtons() {
    RecordsFilterButtons::updateButtons(m_rangeButton, m_filterButton, m_environment.recordsFilter);
}

void RecordsViewController::updateColumnConfigurations() {
    const std::optional<TeamMember>& member = m_model.teamSession().member();
    m_columns = RecordRowStyleBuilder::columnLists(m_model.localPreferences().recordsColumns(),
                                                   member && member->role() == TeamMember::Role::admin);
}

void RecordsViewController::updateTotals() {
    const LocalPreferences& preferences = m_model.localPreferences();
    m_sumButton->resetMinTitleWidth();
    m_sumButton->setTitle(RecordsTotals::buttonTitle(m_rows, selectedRows(), preferences));
    layoutViews();
    setSubtitle(RecordsTotals::subtitle(m_rows, preferences));
}
