#include "app/Classes/export/pdf/PDFTimesheetRenderOperation.h"

#include "app/Classes/export/pdf/PDFTimeSheetLayout.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include <map>

PDFTimesheetRenderOperation::PDFTimesheetRenderOperation(
    DataModel& model, QStringList recordIDs, BaseExporter::ClusterOption clusterOption,
    ExportPDFGrouping grouping, ExportPDFColumns selectedColumns, bool showTaskSumTable,
    bool combineIntoOneFile, ExportPDFSize paperSize, int fontSize, QDateTime startDate, QDateTime endDate,
    QString headerRight, QString footer)
    : PDFOperation(model, paperSize, fontSize, std::move(headerRight), std::move(footer)),
      m_recordIDs(std::move(recordIDs)), m_clusterOption(clusterOption), m_grouping(grouping),
      m_selectedColumns(selectedColumns), m_showTaskSumTable(showTaskSumTable),
      m_combineIntoOneFile(combineIntoOneFile), m_startDate(std::move(startDate)),
      m_endDate(std::move(endDate)) {}

void PDFTimesheetRenderOperation::createLayouts() {
    if (isCancelled() || !pdfExporter())
        return;
    QList<BaseExporter::ExportRow> rows;
    ObjectContext* context = model().backgroundContext();
    if (!context)
        return;
    context->performAndWait([&] {
        rows = pdfExporter()->exportRows(fetch<ATaskRecord>(*context, m_recordIDs), m_clusterOption);
    });
    const bool byTime = m_grouping == ExportPDFGrouping::month || m_grouping == ExportPDFGrouping::week ||
                        m_grouping == ExportPDFGrouping::day;
    std::map<QString, QList<BaseExporter::ExportRow>> documents;
    double totalSum = 0;
    double totalDuration = 0;
    for (const BaseExporter::ExportRow& row : std::as_const(rows)) {
        if (isCancelled())
            return;
        documents[byTime ? QStringLiteral("time") : row.category + row.project].append(row);
        if (!row.isSumRow) {
            totalSum += row.sum;
            totalDuration += row.duration;
        }
    }
    const ExportEnvironment& environment = pdfExporter()->environment();
    const QString dateRange = environment.date
                                  ? environment.date->string(m_startDate) + QStringLiteral(" - ") +
                                        environment.date->string(m_endDate)
                                  : QString();
    PDFTimeSheetLayout* last = nullptr;
    for (const auto& [key, documentRows] : documents) {
        if (isCancelled())
            return;
        const BaseExporter::ExportRow& first = documentRows.first();
        const QString title = byTime ? localized(QStringLiteral("ExportPDFTimeSheetTitle")) : first.project;
        const QString subtitle = byTime                     ? QString()
                                 : first.category.isEmpty() ? localized(QStringLiteral("Project"))
                                                            : first.category;
        auto layout = std::make_unique<PDFTimeSheetLayout>(title, subtitle, m_clusterOption, documentRows,
                                                           m_grouping, m_selectedColumns, m_showTaskSumTable,
                                                           dateRange, headerRight(), footer(), environment);
        last = layout.get();
        appendLayout(std::move(layout));
    }
    if (m_combineIntoOneFile && documents.size() >= 2 && last) {
        last->setGrandTotalSum(totalSum);
        last->setGrandTotalDuration(totalDuration);
    }
}
