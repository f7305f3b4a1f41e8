#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class LocalPreferences;

// The document type of an export: one of the built-in types, or a plug-in by its identifier.
struct ExportType {
    enum class Kind { plugin, pdf_Timesheet, pdf_Worksheet, pdf_ProjectReport, csv, csv_Windows, json };

    Kind kind = Kind::pdf_Timesheet;
    // The plug-in's identifier; empty for the built-in types.
    QString pluginID;

    // Built-in names match exactly (case-sensitive); any other non-empty text is a plug-in;
    // an empty text is none.
    static std::optional<ExportType> fromRawValue(const QString& rawValue);
    QString rawValue() const;
    bool operator==(const ExportType& other) const = default;
};

// The document type of an import, read like `ExportType`.
struct ImportType {
    enum class Kind { plugin, csv, velt1, velt2, velt3, timings, mite };

    Kind kind = Kind::csv;
    QString pluginID;

    static std::optional<ImportType> fromRawValue(const QString& rawValue);
    QString rawValue() const;
    bool operator==(const ImportType& other) const = default;
};

// Page size and orientation; the raw value is also the PDF generator's paper size.
enum class ExportPDFSize : int {
    A4Portrait = 0,
    A4Landscape = 1,
    USLetterPortrait = 2,
    USLetterLandscape = 3
};
// The base font size; the raw value is the size in points (11 is no size).
enum class ExportPDFFontSize : int { tiny = 8, small = 9, medium = 10, large = 12 };
enum class ExportPDFGrouping : int { projectTime = 0, projectTasks = 1, month = 2, week = 3, day = 4 };
enum class ExportProjectReportDisplay : int { time = 0, revenue = 1, timeAndRevenue = 2 };
enum class ExportProjectReportGrouping : int { none = 0, billable = 1, completed = 2 };
enum class ExportProjectReportSorting : int { none = 0, time = 1, revenue = 2 };

// Each gives the case of that raw value, none for any other.
std::optional<ExportPDFSize> exportPDFSizeFromRawValue(qint64 rawValue);
std::optional<ExportPDFFontSize> exportPDFFontSizeFromRawValue(qint64 rawValue);
std::optional<ExportPDFGrouping> exportPDFGroupingFromRawValue(qint64 rawValue);
std::optional<ExportProjectReportDisplay> exportProjectReportDisplayFromRawValue(qint64 rawValue);
std::optional<ExportProjectReportGrouping> exportProjectReportGroupingFromRawValue(qint64 rawValue);
std::optional<ExportProjectReportSorting> exportProjectReportSortingFromRawValue(qint64 rawValue);

// The label key of each option in the option forms.
QString labelKey(ExportPDFSize size);
QString labelKey(ExportPDFFontSize size);
QString labelKey(ExportPDFGrouping grouping);
QString labelKey(ExportProjectReportDisplay display);
QString labelKey(ExportProjectReportGrouping grouping);
QString labelKey(ExportProjectReportSorting sorting);

// The columns of the PDF time sheet, one bit each.
struct ExportPDFColumns {
    qint64 rawValue = 0;

    static constexpr qint64 day = 1;
    static constexpr qint64 date = 2;
    static constexpr qint64 time = 4;
    static constexpr qint64 task = 8;
    static constexpr qint64 duration = 16;
    static constexpr qint64 durationDecimal = 32;
    static constexpr qint64 rate = 64;
    static constexpr qint64 sum = 128;
    static constexpr qint64 notes = 256;
    static constexpr qint64 teamMember = 512;
    static constexpr qint64 project = 1024;
    static constexpr qint64 category = 2048;
    static constexpr qint64 defaultColumns = 1245;

    // The single columns in display order, which is not bit order.
    static QList<ExportPDFColumns> allColumns();
    // The localised label of a value that is exactly one column; none for any other value.
    static std::optional<QString> label(ExportPDFColumns column);

    bool contains(ExportPDFColumns other) const { return (rawValue & other.rawValue) == other.rawValue; }
    bool isSubset(ExportPDFColumns other) const { return (rawValue & ~other.rawValue) == 0; }
    bool isSuperset(ExportPDFColumns other) const { return other.isSubset(*this); }
    bool isEmpty() const { return rawValue == 0; }
    void insert(ExportPDFColumns other) { rawValue |= other.rawValue; }
    void remove(ExportPDFColumns other) { rawValue &= ~other.rawValue; }
    ExportPDFColumns united(ExportPDFColumns other) const { return {rawValue | other.rawValue}; }
    ExportPDFColumns intersected(ExportPDFColumns other) const { return {rawValue & other.rawValue}; }
    ExportPDFColumns symmetricDifference(ExportPDFColumns other) const { return {rawValue ^ other.rawValue}; }
    ExportPDFColumns subtracting(ExportPDFColumns other) const { return {rawValue & ~other.rawValue}; }
    // The labels of the contained columns in display order, joined by ", ".
    QString summary() const;
    bool operator==(const ExportPDFColumns& other) const = default;
};

// How the row collection merges records.
enum class ExportClusterOption : int { none = 0, taskDay = 1 };
std::optional<ExportClusterOption> exportClusterOptionFromRawValue(qint64 rawValue);

// The stored export settings, read as their option types with the per-device settings'
// fallbacks; every write goes straight to the settings.
class ExportSettings {
public:
    explicit ExportSettings(LocalPreferences& preferences) : m_preferences(preferences) {}

    ExportType exportDocumentType() const;
    void setExportDocumentType(const ExportType& type);
    ImportType importDocumentType() const;
    void setImportDocumentType(const ImportType& type);
    ExportClusterOption exportClusterOption() const;
    void setExportClusterOption(ExportClusterOption option);
    ExportPDFSize exportPDFOrientation() const;
    void setExportPDFOrientation(ExportPDFSize size);
    ExportPDFFontSize exportPDFFontSize() const;
    void setExportPDFFontSize(ExportPDFFontSize size);
    ExportPDFGrouping exportPDFGrouping() const;
    void setExportPDFGrouping(ExportPDFGrouping grouping);
    ExportProjectReportDisplay exportProjectReportDisplay() const;
    void setExportProjectReportDisplay(ExportProjectReportDisplay display);
    ExportProjectReportGrouping exportProjectReportGrouping() const;
    void setExportProjectReportGrouping(ExportProjectReportGrouping grouping);
    ExportProjectReportSorting exportProjectReportSorting() const;
    void setExportProjectReportSorting(ExportProjectReportSorting sorting);

private:
    LocalPreferences& m_preferences;
};
