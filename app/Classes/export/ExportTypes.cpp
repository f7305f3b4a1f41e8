#include "app/Classes/export/ExportTypes.h"

#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"

#include <array>
#include <utility>

namespace {

template <class Kind, std::size_t N>
std::optional<Kind> builtInKind(const std::array<std::pair<Kind, const char*>, N>& names,
                                const QString& rawValue) {
    for (const auto& [kind, name] : names) {
        if (rawValue == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

template <class Kind, std::size_t N>
QString builtInName(const std::array<std::pair<Kind, const char*>, N>& names, Kind kind) {
    for (const auto& [each, name] : names) {
        if (each == kind)
            return QLatin1String(name);
    }
    return {};
}

constexpr std::array<std::pair<ExportType::Kind, const char*>, 6> exportNames{{
    {ExportType::Kind::pdf_Timesheet, "pdf_Timesheet"},
    {ExportType::Kind::pdf_Worksheet, "pdf_Worksheet"},
    {ExportType::Kind::pdf_ProjectReport, "pdf_ProjectReport"},
    {ExportType::Kind::csv, "csv"},
    {ExportType::Kind::csv_Windows, "csv_Windows"},
    {ExportType::Kind::json, "json"},
}};

constexpr std::array<std::pair<ImportType::Kind, const char*>, 6> importNames{{
    {ImportType::Kind::csv, "csv"},
    {ImportType::Kind::velt1, "velt1"},
    {ImportType::Kind::velt2, "velt2"},
    {ImportType::Kind::velt3, "velt3"},
    {ImportType::Kind::timings, "timings"},
    {ImportType::Kind::mite, "mite"},
}};

template <class T> std::optional<T> caseIn(qint64 rawValue, std::initializer_list<T> cases) {
    for (T each : cases) {
        if (qint64(each) == rawValue)
            return each;
    }
    return std::nullopt;
}

} // namespace

std::optional<ExportType> ExportType::fromRawValue(const QString& rawValue) {
    if (const auto kind = builtInKind(exportNames, rawValue))
        return ExportType{*kind, {}};
    if (rawValue.isEmpty())
        return std::nullopt;
    return ExportType{Kind::plugin, rawValue};
}

QString ExportType::rawValue() const {
    return kind == Kind::plugin ? pluginID : builtInName(exportNames, kind);
}

std::optional<ImportType> ImportType::fromRawValue(const QString& rawValue) {
    if (const auto kind = builtInKind(importNames, rawValue))
        return ImportType{*kind, {}};
    if (rawValue.isEmpty())
        return std::nullopt;
    return ImportType{Kind::plugin, rawValue};
}

QString ImportType::rawValue() const {
    return kind == Kind::plugin ? pluginID : builtInName(importNames, kind);
}

std::optional<ExportPDFSize> exportPDFSizeFromRawValue(qint64 rawValue) {
    using S = ExportPDFSize;
    return caseIn(rawValue, {S::A4Portrait, S::A4Landscape, S::USLetterPortrait, S::USLetterLandscape});
}

std::optional<ExportPDFFontSize> exportPDFFontSizeFromRawValue(qint64 rawValue) {
    using F = ExportPDFFontSize;
    return caseIn(rawValue, {F::tiny, F::small, F::medium, F::large});
}

std::optional<ExportPDFGrouping> exportPDFGroupingFromRawValue(qint64 rawValue) {
    using G = ExportPDFGrouping;
    return caseIn(rawValue, {G::projectTime, G::projectTasks, G::month, G::week, G::day});
}

std::optional<ExportProjectReportDisplay> exportProjectReportDisplayFromRawValue(qint64 rawValue) {
    using D = ExportProjectReportDisplay;
    return caseIn(rawValue, {D::time, D::revenue, D::timeAndRevenue});
}

std::optional<ExportProjectReportGrouping> exportProjectReportGroupingFromRawValue(qint64 rawValue) {
    using G = ExportProjectReportGrouping;
    return caseIn(rawValue, {G::none, G::billable, G::completed});
}

std::optional<ExportProjectReportSorting> exportProjectReportSortingFromRawValue(qint64 rawValue) {
    using S = ExportProjectReportSorting;
    return caseIn(rawValue, {S::none, S::time, S::revenue});
}

std::optional<ExportClusterOption> exportClusterOptionFromRawValue(qint64 rawValue) {
    return caseIn(rawValue, {ExportClusterOption::none, ExportClusterOption::taskDay});
}

QString labelKey(ExportPDFSize size) {
    switch (size) {
    case ExportPDFSize::A4Portrait:
        return QStringLiteral("ExportSizePortraitA4");
    case ExportPDFSize::A4Landscape:
        return QStringLiteral("ExportSizeLandscapeA4");
    case ExportPDFSize::USLetterPortrait:
        return QStringLiteral("ExportSizePortraitUSLetter");
    case ExportPDFSize::USLetterLandscape:
        return QStringLiteral("ExportSizeLandscapeUSLetter");
    }
    return {};
}

QString labelKey(ExportPDFFontSize size) {
    switch (size) {
    case ExportPDFFontSize::tiny:
        return QStringLiteral("ExportFontSizeTiny");
    case ExportPDFFontSize::small:
        return QStringLiteral("ExportFontSizeSmall");
    case ExportPDFFontSize::medium:
        return QStringLiteral("ExportFontSizeMedium");
    case ExportPDFFontSize::large:
        return QStringLiteral("ExportFontSizeLarge");
    }
    return {};
}

QString labelKey(ExportPDFGrouping grouping) {
    switch (grouping) {
    case ExportPDFGrouping::projectTime:
        return QStringLiteral("ExportGroupingTime");
    case ExportPDFGrouping::projectTasks:
        return QStringLiteral("ExportGroupingTasks");
    case ExportPDFGrouping::month:
        return QStringLiteral("ExportGroupingMonth");
    case ExportPDFGrouping::week:
        return QStringLiteral("ExportGroupingWeek");
    case ExportPDFGrouping::day:
        return QStringLiteral("ExportGroupingDay");
    }
    return {};
}

QString labelKey(ExportProjectReportDisplay display) {
    switch (display) {
    case ExportProjectReportDisplay::time:
        return QStringLiteral("ExportPDFProjectDisplayTime");
    case ExportProjectReportDisplay::revenue:
        return QStringLiteral("ExportPDFProjectDisplayRevenue");
    case ExportProjectReportDisplay::timeAndRevenue:
        return QStringLiteral("ExportPDFProjectDisplayTimeAndRevenue");
    }
    return {};
}

QString labelKey(ExportProjectReportGrouping grouping) {
    switch (grouping) {
    case ExportProjectReportGrouping::none:
        return QStringLiteral("ExportPDFProjectNoGrouping");
    case ExportProjectReportGrouping::billable:
        return QStringLiteral("ExportPDFProjectBillableGrouping");
    case ExportProjectReportGrouping::completed:
        return QStringLiteral("ExportPDFProjectCompletedGrouping");
    }
    return {};
}

QString labelKey(ExportProjectReportSorting sorting) {
    switch (sorting) {
    case ExportProjectReportSorting::none:
        return QStringLiteral("ExportPDFProjectNoSorting");
    case ExportProjectReportSorting::time:
        return QStringLiteral("ExportPDFProjectTimeSorting");
    case ExportProjectReportSorting::revenue:
        return QStringLiteral("ExportPDFProjectRevenueSorting");
    }
    return {};
}

QList<ExportPDFColumns> ExportPDFColumns::allColumns() {
    return {{day},  {date}, {time},  {category},  {project}, {task}, {duration}, {durationDecimal},
            {rate}, {sum},  {notes}, {teamMember}};
}

std::optional<QString> ExportPDFColumns::label(ExportPDFColumns column) {
    static const std::array<std::pair<qint64, const char*>, 12> keys{{
        {day, "ExportPDFColumnSelectionDay"},
        {date, "ExportPDFColumnSelectionDate"},
        {time, "ExportPDFColumnSelectionTime"},
        {task, "ExportPDFColumnSelectionTask"},
        {duration, "ExportPDFColumnSelectionDuration"},
        {durationDecimal, "ExportPDFColumnSelectionDurationDecimal"},
        {rate, "ExportPDFColumnSelectionRate"},
        {sum, "ExportPDFColumnSelectionSum"},
        {notes, "ExportPDFColumnSelectionNotes"},
        {teamMember, "ExportPDFColumnSelectionTeamMember"},
        {project, "ExportPDFColumnSelectionProject"},
        {category, "ExportPDFColumnSelectionCategory"},
    }};
    for (const auto& [bit, key] : keys) {
        if (column.rawValue == bit)
            return localized(QLatin1String(key));
    }
    return std::nullopt;
}

QString ExportPDFColumns::summary() const {
    QStringList labels;
    for (const ExportPDFColumns column : allColumns()) {
        if (contains(column))
            labels.append(label(column).value_or(QString()));
    }
    return labels.join(QStringLiteral(", "));
}

ExportType ExportSettings::exportDocumentType() const {
    return ExportType::fromRawValue(m_preferences.exportDocumentType()).value_or(ExportType{});
}

void ExportSettings::setExportDocumentType(const ExportType& type) {
    m_preferences.setExportDocumentType(type.rawValue());
}

ImportType ExportSettings::importDocumentType() const {
    return ImportType::fromRawValue(m_preferences.importDocumentType()).value_or(ImportType{});
}

void ExportSettings::setImportDocumentType(const ImportType& type) {
    m_preferences.setImportDocumentType(type.rawValue());
}

ExportClusterOption ExportSettings::exportClusterOption() const {
    return m_preferences.exportClusterOption() == 1 ? ExportClusterOption::taskDay
                                                    : ExportClusterOption::none;
}

void ExportSettings::setExportClusterOption(ExportClusterOption option) {
    m_preferences.setExportClusterOption(int(option));
}

ExportPDFSize ExportSettings::exportPDFOrientation() const {
    return exportPDFSizeFromRawValue(m_preferences.exportPDFOrientation())
        .value_or(ExportPDFSize::A4Portrait);
}

void ExportSettings::setExportPDFOrientation(ExportPDFSize size) {
    m_preferences.setExportPDFOrientation(int(size));
}

ExportPDFFontSize ExportSettings::exportPDFFontSize() const {
    return exportPDFFontSizeFromRawValue(m_preferences.exportPDFFontSize())
        .value_or(ExportPDFFontSize::medium);
}

void ExportSettings::setExportPDFFontSize(ExportPDFFontSize size) {
    m_preferences.setExportPDFFontSize(int(size));
}

ExportPDFGrouping ExportSettings::exportPDFGrouping() const {
    return exportPDFGroupingFromRawValue(m_preferences.exportPDFGrouping())
        .value_or(ExportPDFGrouping::projectTime);
}

void ExportSettings::setExportPDFGrouping(ExportPDFGrouping grouping) {
    m_preferences.setExportPDFGrouping(int(grouping));
}

ExportProjectReportDisplay ExportSettings::exportProjectReportDisplay() const {
    return exportProjectReportDisplayFromRawValue(m_preferences.exportProjectReportDisplay())
        .value_or(ExportProjectReportDisplay::timeAndRevenue);
}

void ExportSettings::setExportProjectReportDisplay(ExportProjectReportDisplay display) {
    m_preferences.setExportProjectReportDisplay(int(display));
}

ExportProjectReportGrouping ExportSettings::exportProjectReportGrouping() const {
    return exportProjectReportGroupingFromRawValue(m_preferences.exportProjectReportGrouping())
        .value_or(ExportProjectReportGrouping::none);
}

void ExportSettings::setExportProjectReportGrouping(ExportProjectReportGrouping grouping) {
    m_preferences.setExportProjectReportGrouping(int(grouping));
}

ExportProjectReportSorting ExportSettings::exportProjectReportSorting() const {
    return exportProjectReportSortingFromRawValue(m_preferences.exportProjectReportSorting())
        .value_or(ExportProjectReportSorting::none);
}

void ExportSettings::setExportProjectReportSorting(ExportProjectReportSorting sorting) {
    m_preferences.setExportProjectReportSorting(int(sorting));
}
