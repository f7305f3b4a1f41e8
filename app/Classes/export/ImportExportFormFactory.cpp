#include "app/Classes/export/ImportExportFormFactory.h"

#include "app/Classes/export/ExportHeaderFooterForm.h"
#include "app/Classes/export/ExportPDFProjectReportForm.h"
#include "app/Classes/export/ExportPDFTimesheetForm.h"
#include "app/Classes/export/ExportPDFWorksheetForm.h"
#include "app/Classes/export/ExportPluginCatalog.h"
#include "app/Classes/export/ExportTaskSelectionForm.h"
#include "app/Classes/export/ExportTextForm.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QUrl>

namespace {

void addItem(FormElementDropDown& dropDown, const char* key, const QString& value) {
    dropDown.addItem(FormItem(localized(QLatin1String(key)), value));
}

void addItem(FormElementDropDown& dropDown, const char* key, qint64 value) {
    dropDown.addItem(FormItem::withIntValue(localized(QLatin1String(key)), value));
}

QString pluginLanguage() {
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    return language == QLatin1String("de") ? language : QStringLiteral("en");
}

} // namespace

const QString ImportExportFormFactory::pluginPreferencesLink = QStringLiteral("velt://preferences/plugins");

ImportExportFormFactory::ImportExportFormFactory(const ExportFormServices& services)
    : m_services(services), m_taskSelectionForm(std::make_shared<ExportTaskSelectionForm>(services)) {}

ImportExportFormFactory::~ImportExportFormFactory() = default;

LocalPreferences& ImportExportFormFactory::preferences() const {
    return m_services.model.localPreferences();
}

void ImportExportFormFactory::rerender() const {
    if (m_containingForm)
        m_containingForm->setNeedsRender(true);
}

ImportExportFormFactory::DateRange ImportExportFormFactory::dateRangeElements() {
    DateRange elements{m_services.viewFactory->separator(), m_services.viewFactory->fromToDatePicker()};
    elements.separator->setLabel(localized(QStringLiteral("ExportTimeRange")));
    elements.picker->setLabel(localized(QStringLiteral("ExportStartEndDate")));
    elements.picker->setShowsClearButton(false);
    // The last exported period, else the records screen's.
    elements.picker->setFromValue(
        preferences().exportStartDate().value_or(m_services.recordsFilter.startDate()));
    elements.picker->setToValue(preferences().exportEndDate().value_or(m_services.recordsFilter.endDate()));
    QPointer<ImportExportFormFactory> self(this);
    elements.picker->setValueChanged([self](FormElement& element) {
        if (!self)
            return;
        auto& picker = dynamic_cast<FormElementFromToDatePicker&>(element);
        self->preferences().setExportStartDate(picker.fromValue());
        self->preferences().setExportEndDate(picker.toValue());
        self->rerender();
    });
    return elements;
}

std::shared_ptr<FormElementButton> ImportExportFormFactory::headerFooterButton() {
    auto button = m_services.viewFactory->button();
    button->setLabel(localized(QStringLiteral("ExportConfigureHeaderFooter")));
    button->setTitle(localized(QStringLiteral("ExportConfigureHeaderFooterButton")));
    button->setAlignment(Qt::AlignLeft);
    QPointer<ImportExportFormFactory> self(this);
    button->setButtonClickedHandler([self](FormElementButton&) {
        if (!self || !self->m_containingForm)
            return;
        auto form =
            std::make_shared<ExportHeaderFooterForm>(self->preferences(), self->m_services.viewFactory);
        self->m_containingForm->performAction(Form::Event::presentForm, Form::formData(form));
    });
    return button;
}

ImportExportFormFactory::Layout ImportExportFormFactory::layoutElements() {
    Layout elements{m_services.viewFactory->separator(), m_services.viewFactory->dropDown(),
                    m_services.viewFactory->dropDown()};
    elements.separator->setLabel(localized(QStringLiteral("ExportSectionLayout")));
    ExportSettings settings(preferences());

    FormElementDropDown& size = *elements.pageSize;
    size.setLabel(localized(QStringLiteral("ExportSize")));
    for (ExportPDFSize each : {ExportPDFSize::A4Portrait, ExportPDFSize::A4Landscape,
                               ExportPDFSize::USLetterPortrait, ExportPDFSize::USLetterLandscape})
        size.addItem(FormItem::withIntValue(localized(labelKey(each)), qint64(each)));
    size.setSelectedIntValue(qint64(settings.exportPDFOrientation()));

    FormElementDropDown& font = *elements.fontSize;
    font.setLabel(localized(QStringLiteral("ExportFontSize")));
    for (ExportPDFFontSize each : {ExportPDFFontSize::tiny, ExportPDFFontSize::small,
                                   ExportPDFFontSize::medium, ExportPDFFontSize::large})
        font.addItem(FormItem::withIntValue(localized(labelKey(each)), qint64(each)));
    font.setSelectedIntValue(qint64(settings.exportPDFFontSize()));

    QPointer<ImportExportFormFactory> self(this);
    size.setValueChanged([self](FormElement& element) {
        if (!self)
            return;
        const qint64 value = dynamic_cast<FormElementDropDown&>(element).selectedIntValue().value_or(0);
        ExportSettings(self->preferences())
            .setExportPDFOrientation(exportPDFSizeFromRawValue(value).value_or(ExportPDFSize::A4Portrait));
        self->rerender();
    });
    font.setValueChanged([self](FormElement& element) {
        if (!self)
            return;
        const qint64 value = dynamic_cast<FormElementDropDown&>(element).selectedIntValue().value_or(0);
        ExportSettings(self->preferences())
            .setExportPDFFontSize(exportPDFFontSizeFromRawValue(value).value_or(ExportPDFFontSize::medium));
        self->rerender();
    });
    return elements;
}

std::shared_ptr<FormElementCheckBox>
ImportExportFormFactory::storedCheckBox(const char* titleKey, bool (LocalPreferences::*read)() const,
                                        void (LocalPreferences::*write)(bool)) {
    auto checkBox = m_services.viewFactory->checkBox();
    checkBox->setTitle(localized(QLatin1String(titleKey)));
    checkBox->setValue((preferences().*read)());
    QPointer<ImportExportFormFactory> self(this);
    checkBox->setValueChanged([self, write](FormElement& element) {
        if (!self)
            return;
        (self->preferences().*write)(dynamic_cast<FormElementCheckBox&>(element).value());
        self->rerender();
    });
    return checkBox;
}

ImportExportFormFactory::Billing ImportExportFormFactory::billingElements() {
    Billing elements{m_services.viewFactory->separator(),
                     storedCheckBox("ExportOnlyUnbilledCheckBox", &LocalPreferences::exportOnlyUnbilled,
                                    &LocalPreferences::setExportOnlyUnbilled),
                     storedCheckBox("ExportMarkBilledCheckBox", &LocalPreferences::exportMarkAsBilled,
                                    &LocalPreferences::setExportMarkAsBilled),
                     storedCheckBox("ExportNonBillableCheckBox", &LocalPreferences::exportIncludeNonBillable,
                                    &LocalPreferences::setExportIncludeNonBillable)};
    elements.separator->setLabel(localized(QStringLiteral("ExportSectionBilling")));
    elements.onlyUnbilled->setLabel(localized(QStringLiteral("ExportSectionBilling")));
    return elements;
}

ImportExportFormFactory::Cluster ImportExportFormFactory::clusterElements() {
    Cluster elements{m_services.viewFactory->separator(), m_services.viewFactory->dropDown()};
    elements.separator->setLabel(localized(QStringLiteral("ExportSectionCluster")));
    FormElementDropDown& cluster = *elements.cluster;
    cluster.setLabel(localized(QStringLiteral("ExportSectionCluster")));
    addItem(cluster, "ExportTimeClusterOptionNone", qint64(0));
    addItem(cluster, "ExportTimeClusterOptionDayTask", qint64(1));
    cluster.setSelectedIntValue(
        ExportSettings(preferences()).exportClusterOption() == ExportClusterOption::taskDay ? 1 : 0);
    QPointer<ImportExportFormFactory> self(this);
    cluster.setValueChanged([self](FormElement& element) {
        if (!self)
            return;
        const bool taskDay = dynamic_cast<FormElementDropDown&>(element).selectedIntValue() == 1;
        ExportSettings(self->preferences())
            .setExportClusterOption(taskDay ? ExportClusterOption::taskDay : ExportClusterOption::none);
        self->rerender();
    });
    return elements;
}

std::shared_ptr<FormElementDropDown> ImportExportFormFactory::exportTypeElement() {
    auto dropDown = m_services.viewFactory->dropDown();
    FormElementDropDown& types = *dropDown;
    types.setLabel(localized(QStringLiteral("ExportType")));
    addItem(types, "ExportFormatPDFWorksheet", QStringLiteral("pdf_Worksheet"));
    addItem(types, "ExportFormatPDFTimesheet", QStringLiteral("pdf_Timesheet"));
    addItem(types, "ExportFormatPDFProjectReport", QStringLiteral("pdf_ProjectReport"));
    types.addSeparator();
    addItem(types, "ExportFormatCSV", QStringLiteral("csv"));
    addItem(types, "ExportFormatCSVWindows", QStringLiteral("csv_Windows"));
    addItem(types, "ExportFormatJSON", QStringLiteral("json"));
    types.addSeparator();
    const QList<ExportPlugin> plugins =
        m_services.plugins ? m_services.plugins->exportPlugins() : QList<ExportPlugin>();
    const QString language = pluginLanguage();
    for (const ExportPlugin& plugin : plugins)
        types.addItem(
            FormItem(plugin.localizedStrings.value(language).value(plugin.name, plugin.name), plugin.id));
    if (!plugins.isEmpty())
        types.addSeparator();
    addItem(types, "PluginInstallMorePlugins", QString());

    types.setSelectedValue(ExportSettings(preferences()).exportDocumentType().rawValue());
    if (!types.selectedIndex())
        types.setSelectedIndex(0);

    QPointer<ImportExportFormFactory> self(this);
    types.setValueChanged([self](FormElement& element) {
        if (!self)
            return;
        const auto type = ExportType::fromRawValue(
            dynamic_cast<FormElementDropDown&>(element).selectedValue().value_or(QString()));
        if (!type) {
            if (self->m_containingForm) {
                self->m_containingForm->performAction(Form::Event::showLink, QUrl(pluginPreferencesLink));
                self->m_containingForm->performAction(Form::Event::close);
            }
            return;
        }
        ExportSettings settings(self->preferences());
        settings.setExportDocumentType(*type);
        const std::shared_ptr<Form> form = self->optionsForm(settings.exportDocumentType());
        if (form && self->m_containingForm)
            self->m_containingForm->performAction(Form::Event::replaceForm, Form::formData(form));
    });
    return dropDown;
}

ImportExportFormFactory::TaskSelection ImportExportFormFactory::taskSelectionElements() {
    auto button = m_services.viewFactory->button();
    button->setLabel(localized(QStringLiteral("ExportTasksFilter")));
    button->setAlignment(Qt::AlignLeft);
    updateTaskSelectionHint(*button);
    QPointer<ImportExportFormFactory> self(this);
    button->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->presentTaskSelection();
    });
    const std::weak_ptr<FormElementButton> weakButton = button;
    return {button, [self, weakButton] {
                const auto element = weakButton.lock();
                if (self && element)
                    self->updateTaskSelectionHint(*element);
            }};
}

void ImportExportFormFactory::presentTaskSelection() {
    if (m_containingForm)
        m_containingForm->performAction(Form::Event::presentForm, Form::formData(m_taskSelectionForm));
}

void ImportExportFormFactory::updateTaskSelectionHint(FormElementButton& element) const {
    const QStringList selected = m_services.recordsFilter.selectedTaskIDs().value_or(QStringList());
    element.setTitle(selected.isEmpty() ? localized(QStringLiteral("FormTaskSelectionSelectedAllTasks"))
                                        : localizedCount(QStringLiteral("FormTaskSelectionSelectedTasks"),
                                                         double(selected.size()))
                                              .arg(selected.size()));
}

std::shared_ptr<FormElementDropDown> ImportExportFormFactory::teamMemberElement() {
    auto dropDown = m_services.viewFactory->dropDown();
    dropDown->setLabel(localized(QStringLiteral("ExportTeamMembers")));
    addItem(*dropDown, "ExportTeamMembersAll", QString());
    const std::optional<TeamMember>& member = m_services.model.teamSession().member();
    dropDown->setHidden(!member || member->role() != TeamMember::Role::admin);
    dropDown->setSelectedIndex(0);
    if (m_services.members) {
        const std::weak_ptr<FormElementDropDown> weak = dropDown;
        m_services.members->refresh(false, [weak](const QList<TeamMember>& members) {
            if (const auto element = weak.lock()) {
                for (const TeamMember& each : members)
                    element->addItem(
                        FormItem(each.name(), each.isMe() ? ATaskRecord::localUserID() : each.id()));
            }
        });
    }
    QPointer<ImportExportFormFactory> self(this);
    dropDown->setValueChanged([self](FormElement& element) {
        if (!self)
            return;
        const QString value = dynamic_cast<FormElementDropDown&>(element).selectedValue().value_or(QString());
        self->preferences().setExportTeamMemberID(value.isEmpty() ? std::nullopt
                                                                  : std::optional<QString>(value));
        self->rerender();
    });
    return dropDown;
}

std::shared_ptr<Form> ImportExportFormFactory::optionsForm(const ExportType& type) const {
    switch (type.kind) {
    case ExportType::Kind::pdf_Timesheet:
        return std::make_shared<ExportPDFTimesheetForm>(m_services);
    case ExportType::Kind::pdf_Worksheet:
        return std::make_shared<ExportPDFWorksheetForm>(m_services);
    case ExportType::Kind::pdf_ProjectReport:
        return std::make_shared<ExportPDFProjectReportForm>(m_services);
    case ExportType::Kind::csv:
    case ExportType::Kind::csv_Windows:
    case ExportType::Kind::json:
        return std::make_shared<ExportTextForm>(type, m_services);
    case ExportType::Kind::plugin:
        return m_services.plugins ? m_services.plugins->optionsForm(type.pluginID, m_services) : nullptr;
    default:
        return nullptr;
    }
}
