#include "app/Classes/export/ExportFilePanels.h"
#include "app/Classes/plugins/PluginDesktop.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

#include <functional>

// The panels that ask where a file goes or which file to read offer the files of the type at
// hand first, and every file after them.
TEST(ExportFilePanelsTest, offerTheFilesOfTheirTypeFirstAndEveryFileAfterThem) {
    DesktopExportFilePanels exportPanels;
    const std::shared_ptr<PluginDesktop> pluginDesktop = PluginDesktop::system();
    const struct {
        const char* sentence;
        std::function<std::optional<QString>()> open;
        QStringList filters;
    } cases[] = {
        {"a PDF export",
         [&] { return exportPanels.chooseFile(QStringLiteral("Hours July.pdf")); },
         {QStringLiteral("PDF files (*.pdf)"), QStringLiteral("All files (*)")}},
        {"a CSV export",
         [&] { return exportPanels.chooseFile(QStringLiteral("Hours.csv")); },
         {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")}},
        {"a plug-in's save",
         [&] { return pluginDesktop->chooseSaveFile(QStringLiteral("invoice.json")); },
         {QStringLiteral("JSON files (*.json)"), QStringLiteral("All files (*)")}},
        {"a plug-in reading two types",
         [&] {
             return pluginDesktop->chooseOpenFile(QStringLiteral("Pick a sheet"),
                                                  {QStringLiteral("csv"), QStringLiteral("txt")});
         },
         {QStringLiteral("CSV, TXT files (*.csv *.txt)"), QStringLiteral("All files (*)")}},
        {"a plug-in reading any file",
         [&] { return pluginDesktop->chooseOpenFile(QStringLiteral("Pick a file"), {}); },
         {QStringLiteral("All files (*)")}},
    };
    for (const auto& c : cases) {
        QStringList shown;
        QString selected;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->nameFilters();
            selected = dialog->selectedNameFilter();
            dialog->reject();
        });
        EXPECT_EQ(c.open(), std::nullopt) << c.sentence;
        EXPECT_EQ(shown, c.filters) << c.sentence;
        EXPECT_EQ(selected, c.filters.first()) << c.sentence;
    }
}
