#include "app/Classes/export/ExportPDFWorksheetForm.h"

#include "app/Classes/export/pdf/PDFRenderJob.h"
#include "app/Classes/export/pdf/PDFWorksheetRenderOperation.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "Plinth/Localization.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

ExportPDFWorksheetForm::ExportPDFWorksheetForm(const ExportFormServices& services)
    : Form(std::nullopt, services.viewFactory, 500, 0.6), m_services(services),
      m_factory(std::make_unique<ImportExportFormFactory>(services)) {
    m_createSeparatePDFsElement = services.viewFactory->checkBox();
    m_exportNonWorkingElement = services.viewFactory->checkBox();
    m_includeNotesElement = services.viewFactory->checkBox();
    m_includeOvertimeElement = services.viewFactory->checkBox();
    m_typeElement = m_factory->exportTypeElement();
    m_teamMemberElement = m_factory->teamMemberElement();
    m_dateRange = m_factory->dateRangeElements();
    m_layout = m_factory->layoutElements();
    m_configureHeaderFooterButton = m_factory->headerFooterButton();
    m_factory->setContainingForm(this);
    buildElements();
    observeCheckBoxes();
}

ExportPDFWorksheetForm::~ExportPDFWorksheetForm() = default;

void ExportPDFWorksheetForm::buildElements() {
    const LocalPreferences& preferences = m_services.model.localPreferences();
    add(m_typeElement);
    add(viewFactory()->separator());
    add(m_dateRange.picker);
    add(m_teamMemberElement);
    m_createSeparatePDFsElement->setTitle(localized(QStringLiteral("ExportCreateSeparateWorksheetPDFs")));
    m_createSeparatePDFsElement->setValue(preferences.exportCreateSeparatePDFs());
    m_createSeparatePDFsElement->setHidden(m_teamMemberElement->isHidden());
    add(m_createSeparatePDFsElement);
    m_exportNonWorkingElement->setTitle(localized(QStringLiteral("ExportWorksheetNonWorkingTimes")));
    m_exportNonWorkingElement->setValue(preferences.exportNonWorking());
    add(m_exportNonWorkingElement);
    m_includeOvertimeElement->setTitle(localized(QStringLiteral("ExportWorksheetOverTime")));
    m_includeOvertimeElement->setValue(preferences.exportOvertime());
    add(m_includeOvertimeElement);
    m_includeNotesElement->setTitle(localized(QStringLiteral("ExportWorksheetIncludeNotes")));
    m_includeNotesElement->setValue(preferences.exportIncludeNotes());
    add(m_includeNotesElement);
    add(m_layout.separator);
    add(m_layout.pageSize);
    add(m_layout.fontSize);
    add(m_configureHeaderFooterButton);
}

void ExportPDFWorksheetForm::observeCheckBoxes() {
    QPointer<ExportPDFWorksheetForm> self(this);
    const auto store = [self](void (LocalPreferences::*write)(bool)) {
        return [self, write](FormElement& element) {
            if (!self)
                return;
            (self->m_services.model.localPreferences().*
             write)(dynamic_cast<FormElementCheckBox&>(element).value());
            self->setNeedsRender(true);
        };
    };
    m_createSeparatePDFsElement->setValueChanged(store(&LocalPreferences::setExportCreateSeparatePDFs));
    m_exportNonWorkingElement->setValueChanged(store(&LocalPreferences::setExportNonWorking));
    m_includeNotesElement->setValueChanged(store(&LocalPreferences::setExportIncludeNotes));
    m_includeOvertimeElement->setValueChanged(store(&LocalPreferences::setExportOvertime));
}

QString ExportPDFWorksheetForm::fileName() const {
    const std::optional<QDateTime> start = m_dateRange.picker->fromValue();
    const std::optional<QDateTime> end = m_dateRange.picker->toValue();
    if (!start || !end)
        return {};
    return start->date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           end->date().toString(QStringLiteral("yyyyMMdd"));
}

std::optional<ExportPDFRender> ExportPDFWorksheetForm::pdfRender() {
    const std::optional<QDateTime> start = m_dateRange.picker->fromValue();
    const std::optional<QDateTime> end = m_dateRange.picker->toValue();
    const std::optional<ExportPDFFontSize> fontSize =
        exportPDFFontSizeFromRawValue(m_layout.fontSize->selectedIntValue().value_or(-1));
    const std::optional<ExportPDFSize> paperSize =
        exportPDFSizeFromRawValue(m_layout.pageSize->selectedIntValue().value_or(-1));
    if (!start || !end || !fontSize || !paperSize)
        return std::nullopt;
    std::optional<QString> memberID = m_teamMemberElement->selectedValue();
    if (memberID && memberID->isEmpty())
        memberID.reset();
    const bool separatePDFs = m_createSeparatePDFsElement->value();
    const LocalPreferences& preferences = m_services.model.localPreferences();
    auto operation = std::make_shared<PDFWorksheetRenderOperation>(
        m_services.model, *start, *end, separatePDFs, m_exportNonWorkingElement->value(),
        m_includeNotesElement->value(), m_includeOvertimeElement->value(), memberID, *paperSize,
        int(*fontSize), preferences.exportHeader(), preferences.exportFooter());
    return ExportPDFRender{fileName(), QStringLiteral("pdf/worksheet"), !separatePDFs,
                           PDFRenderJob::make(m_services.model, std::move(operation))};
}
