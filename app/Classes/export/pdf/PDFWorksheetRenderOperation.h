#pragma once

#include "app/Classes/export/pdf/PDFOperation.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>

// The work sheet of a period: every member's worked days, absences and sums, in one document
// for all members or one per member.
class PDFWorksheetRenderOperation : public PDFOperation {
public:
    PDFWorksheetRenderOperation(DataModel& model, const QDateTime& startDate, const QDateTime& endDate,
                                bool createSeparatePDFs, bool includeNonWorking, bool includeNotes,
                                bool includeOvertime, std::optional<QString> selectedMemberID,
                                ExportPDFSize paperSize, int fontSize, QString headerRight, QString footer);

    const QHash<QString, QList<BaseExporter::ExportRow>>& rowsPerUserID() const { return m_rowsPerUserID; }
    const QStringList& sortedUserIDs() const { return m_sortedUserIDs; }

    // The rows of the period by member, and the members ordered by name.
    void buildRows();

protected:
    void createLayouts() override;

private:
    QDateTime m_startDate;
    QDateTime m_endDate;
    bool m_createSeparatePDFs;
    bool m_includeNonWorking;
    bool m_includeNotes;
    bool m_includeOvertime;
    std::optional<QString> m_selectedMemberID;
    QHash<QString, QList<BaseExporter::ExportRow>> m_rowsPerUserID;
    QStringList m_sortedUserIDs;
};
