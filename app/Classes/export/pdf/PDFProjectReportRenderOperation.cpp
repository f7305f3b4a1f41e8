#include "app/Classes/export/pdf/PDFProjectReportRenderOperation.h"

#include "app/Classes/export/pdf/PDFProjectReportLayout.h"
#include "Plinth/Date.h"

PDFProjectReportRenderOperation::PDFProjectReportRenderOperation(
    DataModel& model, const std::optional<QDateTime>& fromDate, const std::optional<QDateTime>& toDate,
    QStringList projectIDs, bool includeCompletedTasks, bool includeSubtasks,
    ExportProjectReportDisplay display, ExportProjectReportGrouping grouping,
    ExportProjectReportSorting sorting, ExportPDFSize paperSize, int fontSize, QString headerRight,
    QString footer)
    : PDFOperation(model, paperSize, fontSize, std::move(headerRight), std::move(footer)),
      m_fromDate(fromDate ? std::optional(Date::startOfDay(*fromDate)) : std::nullopt),
      m_toDate(toDate ? std::optional(Date::endOfDay(*toDate)) : std::nullopt),
      m_projectIDs(std::move(projectIDs)), m_includeCompletedTasks(includeCompletedTasks),
      m_includeSubtasks(includeSubtasks), m_display(display), m_grouping(grouping), m_sorting(sorting) {}

void PDFProjectReportRenderOperation::createLayouts() {
    const ExportEnvironment environment = pdfExporter() ? pdfExporter()->environment() : ExportEnvironment();
    for (const QString& projectID : std::as_const(m_projectIDs)) {
        if (isCancelled())
            return;
        appendLayout(std::make_unique<PDFProjectReportLayout>(
            model(), m_fromDate, m_toDate, projectID, m_includeCompletedTasks, m_includeSubtasks, m_display,
            m_grouping, m_sorting, headerRight(), footer(), environment));
    }
}
