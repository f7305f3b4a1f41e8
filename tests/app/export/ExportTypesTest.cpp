#include "ExportFixture.h"

#include "app/Classes/export/ExportTypes.h"

#include "platform/defaults/UserDefaults.h"

// The stored export settings as the per-device settings hold them, read back as options.
class ExportTypesTest : public ExportFixture {
protected:
    void store(const char* name, const QVariant& value) {
        UserDefaults defaults(dataHome.filePath(QStringLiteral("defaults.ini")));
        const QString key = QStringLiteral("example.velt.Velt3.LocalPreferences.") + QLatin1String(name);
        if (value.isValid())
            defaults.set(key, value);
        else
            defaults.remove(key);
    }
};

TEST_F(ExportTypesTest, StoredSettingsReadAsTheirOptionsWithFallbacks) {
    ExportSettings settings(preferences());
    struct Case {
        const char* key;
        QVariant stored;
        std::function<int()> read;
        int expected;
    };
    const auto documentKind = [&] { return int(settings.exportDocumentType().kind); };
    const Case cases[] = {
        {"exportDocumentType", QStringLiteral("json"), documentKind, int(ExportType::Kind::json)},
        {"exportDocumentType", QStringLiteral("Pdf_Timesheet"), documentKind, int(ExportType::Kind::plugin)},
        {"exportDocumentType", QString(), documentKind, int(ExportType::Kind::pdf_Timesheet)},
        {"importDocumentType", QVariant(), [&] { return int(settings.importDocumentType().kind); },
         int(ImportType::Kind::csv)},
        {"exportPDFFontSize", 11, [&] { return int(settings.exportPDFFontSize()); }, 10},
        {"exportPDFFontSize", 12, [&] { return int(settings.exportPDFFontSize()); }, 12},
        {"exportPDFFontSize", QVariant(), [&] { return int(settings.exportPDFFontSize()); }, 10},
        {"exportPDFOrientation", 4, [&] { return int(settings.exportPDFOrientation()); }, 0},
        {"exportPDFOrientation", -1, [&] { return int(settings.exportPDFOrientation()); }, 0},
        {"exportPDFOrientation", 3, [&] { return int(settings.exportPDFOrientation()); }, 3},
        {"exportPDFGrouping", 5, [&] { return int(settings.exportPDFGrouping()); }, 0},
        {"exportProjectReportDisplay", 7, [&] { return int(settings.exportProjectReportDisplay()); }, 2},
        {"exportProjectReportGrouping", 7, [&] { return int(settings.exportProjectReportGrouping()); }, 0},
        {"exportProjectReportSorting", 2, [&] { return int(settings.exportProjectReportSorting()); }, 2},
        {"exportClusterOption", 2, [&] { return int(settings.exportClusterOption()); }, 0},
        {"exportClusterOption", 1, [&] { return int(settings.exportClusterOption()); }, 1},
    };
    for (const Case& each : cases) {
        store(each.key, each.stored);
        EXPECT_EQ(each.read(), each.expected) << each.key << " = " << each.stored.toString().toStdString();
    }

    store("exportDocumentType", QStringLiteral("com.example.invoice"));
    EXPECT_EQ(settings.exportDocumentType().pluginID, QStringLiteral("com.example.invoice"));
    settings.setExportPDFFontSize(ExportPDFFontSize::large);
    EXPECT_EQ(preferences().exportPDFFontSize(), 12) << "written as its point size";
    settings.setExportDocumentType(ExportType{ExportType::Kind::plugin, QStringLiteral("json")});
    EXPECT_EQ(settings.exportDocumentType(), (ExportType{ExportType::Kind::json, {}}))
        << "a plug-in named like a built-in type reads back as that type";
}

TEST_F(ExportTypesTest, TypesAndColumnsByTheirRawValues) {
    EXPECT_EQ(ExportType::fromRawValue(QString()), std::nullopt);
    EXPECT_EQ(ImportType::fromRawValue(QStringLiteral("mite"))->kind, ImportType::Kind::mite);
    EXPECT_EQ((ExportType{ExportType::Kind::csv_Windows, {}}).rawValue(), QStringLiteral("csv_Windows"));
    EXPECT_EQ(exportPDFFontSizeFromRawValue(11), std::nullopt);

    EXPECT_EQ(ExportPDFColumns{ExportPDFColumns::defaultColumns}.summary(),
              QStringLiteral("Day, Time, Project, Task, Duration, Rate, Sum"))
        << "display order, the project before the task";
    EXPECT_EQ(ExportPDFColumns::label({3}), std::nullopt);
    EXPECT_EQ(ExportPDFColumns::label({4096}), std::nullopt);
    EXPECT_EQ(ExportPDFColumns{}.summary(), QString());
    ExportPDFColumns columns{ExportPDFColumns::day};
    columns.insert({ExportPDFColumns::notes});
    EXPECT_TRUE(columns.isSuperset({ExportPDFColumns::notes}));
    EXPECT_EQ(columns.subtracting({ExportPDFColumns::day}).rawValue, ExportPDFColumns::notes);
}
