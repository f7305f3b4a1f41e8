#pragma once

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/export/pdf/PDFBasicLayout.h"

#include <QtCore/QDateTime>

class DataModel;
class PDFWorksheetLayoutPage;

// One work-sheet document: a line per member and day (and per absence kind), then each
// member's sums: working time, one total per absence kind and, when asked, the expected
// time and the overtime or undertime. Every member starts on a new page.
class PDFWorksheetLayout : public PDFBasicLayout {
public:
    PDFWorksheetLayout(DataModel& model, QDateTime startDate, QDateTime endDate, QString documentTitle,
                       QString documentSubtitle, QList<BaseExporter::ExportRow> rows, bool includeNotes,
                       bool includeOvertime, QString headerRight, QString footer,
                       ExportEnvironment environment);
    ~PDFWorksheetLayout() override;

    static const QString workingSumKey;
    static const QString expectedSumKey;
    static const QString differenceSumKey;

    const QDateTime& startDate() const { return m_startDate; }
    const QDateTime& endDate() const { return m_endDate; }
    const QList<BaseExporter::ExportRow>& rows() const { return m_rows; }
    bool includeNotes() const { return m_includeNotes; }
    bool includeOvertime() const { return m_includeOvertime; }
    const ExportEnvironment& environment() const { return m_environment; }

    void buildPages(PDFGenerator& generator) override;
    // One row per member and day; absences of different kinds on one day keep lines of
    // their own.
    QList<BaseExporter::ExportRow> mergeRowsPerDay(const QList<BaseExporter::ExportRow>& rows) const;
    // Each member's merged rows followed by the member's sum rows, by sort key. The
    // expected time counts the member's own working times, less the member's own absences.
    QList<BaseExporter::ExportRow> makeRenderRows(const QList<BaseExporter::ExportRow>& merged) const;

private:
    PDFWorksheetLayoutPage& newPage(PDFGenerator& generator);
    // Whether the line would fit the empty page without its notes: only then can its notes
    // be cut into pieces that fit.
    bool fitsWithoutNotes(PDFWorksheetLayoutPage& page, const BaseExporter::ExportRow& row);
    bool splitNotes(const BaseExporter::ExportRow& row);
    double expectedTime(const QString& userID) const;

    DataModel& m_model;
    QDateTime m_startDate;
    QDateTime m_endDate;
    QList<BaseExporter::ExportRow> m_rows;
    bool m_includeNotes;
    bool m_includeOvertime;
    ExportEnvironment m_environment;
};
