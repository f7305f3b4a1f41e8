#pragma once

#include "app/Classes/export/pdf/PDFOperation.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

// The time sheet of chosen records: their rows split into one document per project (by
// project groupings) or one for the period, each a time-sheet layout.
class PDFTimesheetRenderOperation : public PDFOperation {
public:
    PDFTimesheetRenderOperation(DataModel& model, QStringList recordIDs,
                                BaseExporter::ClusterOption clusterOption, ExportPDFGrouping grouping,
                                ExportPDFColumns selectedColumns, bool showTaskSumTable,
                                bool combineIntoOneFile, ExportPDFSize paperSize, int fontSize,
                                QDateTime startDate, QDateTime endDate, QString headerRight, QString footer);

protected:
    void createLayouts() override;

private:
    QStringList m_recordIDs;
    BaseExporter::ClusterOption m_clusterOption;
    ExportPDFGrouping m_grouping;
    ExportPDFColumns m_selectedColumns;
    bool m_showTaskSumTable;
    bool m_combineIntoOneFile;
    QDateTime m_startDate;
    QDateTime m_endDate;
};
