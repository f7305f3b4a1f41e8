#include "app/Classes/export/pdf/PDFWorksheetRenderOperation.h"

#include "app/Classes/export/pdf/PDFWorksheetLayout.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <algorithm>

PDFWorksheetRenderOperation::PDFWorksheetRenderOperation(
    DataModel& model, const QDateTime& startDate, const QDateTime& endDate, bool createSeparatePDFs,
    bool includeNonWorking, bool includeNotes, bool includeOvertime, std::optional<QString> selectedMemberID,
    ExportPDFSize paperSize, int fontSize, QString headerRight, QString footer)
    : PDFOperation(model, paperSize, fontSize, std::move(headerRight), std::move(footer)),
      m_startDate(Date::startOfDay(startDate)), m_endDate(Date::endOfDay(endDate)),
      m_createSeparatePDFs(createSeparatePDFs), m_includeNonWorking(includeNonWorking),
      m_includeNotes(includeNotes), m_includeOvertime(includeOvertime),
      m_selectedMemberID(std::move(selectedMemberID)) {}

void PDFWorksheetRenderOperation::buildRows() {
    QList<BaseExporter::ExportRow> rows;
    ObjectContext* context = model().backgroundContext();
    if (pdfExporter() && context) {
        context->performAndWait([&] {
            DataModel::RecordQuery query;
            query.from = m_startDate;
            query.to = m_endDate;
            query.userID = m_selectedMemberID;
            rows = pdfExporter()->exportRows(model().records(query), BaseExporter::ClusterOption::none);
            if (m_includeNonWorking) {
                const QStringList userIDs =
                    m_selectedMemberID ? QStringList{*m_selectedMemberID} : QStringList();
                rows +=
                    pdfExporter()->nonWorkingRows(model().nonWorkingRecords(m_startDate, m_endDate, userIDs),
                                                  m_startDate, m_endDate, m_selectedMemberID);
            }
        });
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BaseExporter::ExportRow& a, const BaseExporter::ExportRow& b) {
                         return a.timeStart < b.timeStart;
                     });
    m_rowsPerUserID.clear();
    QStringList userIDs;
    for (BaseExporter::ExportRow& row : rows) {
        row.groupID = row.userIDs.isEmpty() ? QString() : row.userIDs.first();
        if (!m_rowsPerUserID.contains(row.groupID))
            userIDs.append(row.groupID);
        m_rowsPerUserID[row.groupID].append(row);
    }
    QHash<QString, QString> names;
    const QList<TeamMember> members =
        pdfExporter() ? pdfExporter()->environment().members : QList<TeamMember>();
    for (const TeamMember& member : members) {
        const QString key = NonWorkingRecord::memberKey(member);
        if (!names.contains(key))
            names.insert(key, member.name().normalized(QString::NormalizationForm_C));
    }
    std::stable_sort(userIDs.begin(), userIDs.end(), [&names](const QString& a, const QString& b) {
        return names.value(a) < names.value(b);
    });
    m_sortedUserIDs = userIDs;
}

void PDFWorksheetRenderOperation::createLayouts() {
    if (isCancelled())
        return;
    buildRows();
    const ExportEnvironment environment = pdfExporter() ? pdfExporter()->environment() : ExportEnvironment();
    auto makeLayout = [&](const QString& title, const QList<BaseExporter::ExportRow>& rows) {
        appendLayout(std::make_unique<PDFWorksheetLayout>(model(), m_startDate, m_endDate, title, QString(),
                                                          rows, m_includeNotes, m_includeOvertime,
                                                          headerRight(), footer(), environment));
    };
    if (!m_createSeparatePDFs) {
        QList<BaseExporter::ExportRow> all;
        for (const QString& userID : std::as_const(m_sortedUserIDs))
            all += m_rowsPerUserID.value(userID);
        makeLayout(localized(QStringLiteral("ExportPDFWorksheetTitle")), all);
        return;
    }
    for (const QString& userID : std::as_const(m_sortedUserIDs)) {
        if (isCancelled())
            return;
        const QList<BaseExporter::ExportRow> rows = m_rowsPerUserID.value(userID);
        const bool named =
            !rows.isEmpty() && !rows.first().usernames.isEmpty() && !rows.first().usernames.first().isEmpty();
        makeLayout(named ? rows.first().usernames.first()
                         : localized(QStringLiteral("TimeRecordsDeletedUserName")),
                   rows);
    }
}
