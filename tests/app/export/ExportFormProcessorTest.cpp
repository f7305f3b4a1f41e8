#include "ExportProcessorFixture.h"

#include "app/Classes/export/ExportFileWriter.h"
#include "app/Classes/export/ExportFormProcessor.h"
#include "app/Classes/export/ExportPDFProjectReportForm.h"
#include "app/Classes/export/ExportPDFTimesheetForm.h"
#include "app/Classes/export/ExportPDFWorksheetForm.h"
#include "app/Classes/export/ExportTextForm.h"
#include "app/Classes/plugins/ExportViaPluginForm.h"
#include "app/Classes/plugins/InstalledExportPlugins.h"
#include "app/plugins/PluginTestSupport.h"

#include "Plinth/DecimalFormatter.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormNumberInputCore.h"
#include "Vellum/FormResource.h"

#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormItem.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

QStringList fileNames(const QList<ExportFile>& files) {
    QStringList names;
    for (const ExportFile& file : files)
        names.append(file.fileName);
    return names;
}

} // namespace

class ExportFormProcessorTest : public ExportProcessorFixture {
protected:
    std::unique_ptr<ExportFormProcessor> processorFor(std::shared_ptr<Form> form) {
        return std::make_unique<ExportFormProcessor>(std::move(form), *model, *analytics, panels);
    }
    // Renders and answers how often a render completed meanwhile.
    int render(ExportFormProcessor& processor) {
        const int before = renders;
        processor.render([this] { ++renders; });
        return renders - before;
    }
    static std::optional<QString> save(ExportFormProcessor& processor) {
        std::optional<QString> error;
        bool ended = false;
        processor.save([&](const std::optional<QString>& answer) {
            error = answer;
            ended = true;
        });
        EXPECT_TRUE(ended);
        return error;
    }
    std::shared_ptr<ExportTextForm> textForm(ExportType::Kind kind) {
        return std::make_shared<ExportTextForm>(ExportType{kind, QString()}, services());
    }
    QString folder(const QString& name) {
        const QString path = files.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    static QStringList listed(const QString& path) { return QDir(path).entryList(QDir::Files, QDir::Name); }
    // The text of a saved PDF as another program reads it, whitespace runs made one blank.
    static QString pdfText(const QString& path) {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext: " << process.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    int renders = 0;
};

TEST_F(ExportFormProcessorTest, TextExportsKeepTheirBytesAndPreviewTheUnencodedTextEscaped) {
    noted(record(design, at(2024, 3, 18, 8), 3600), QStringLiteral("<script>alert(1)</script> Grüße ☃"));
    struct Case {
        ExportType::Kind kind;
        const char* extension;
        QByteArray expectedInFile;
    };
    const Case cases[] = {
        {ExportType::Kind::csv, "csv", QStringLiteral("Grüße ☃").toUtf8()},
        {ExportType::Kind::csv_Windows, "csv",
         QByteArray("Gr\xFC\xDF"
                    "e ?")},
        {ExportType::Kind::json, "json", QStringLiteral("Grüße ☃").toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        auto processor = processorFor(textForm(c.kind));
        ASSERT_EQ(render(*processor), 1);
        EXPECT_EQ(processor->fileExtension(), QLatin1String(c.extension));
        EXPECT_EQ(processor->trackingEventName(), QLatin1String(c.extension));
        EXPECT_EQ(processor->fileMimeType(), QStringLiteral("text/html"));
        EXPECT_TRUE(processor->combineIntoSingleFile());
        ASSERT_EQ(processor->data().size(), 1);
        EXPECT_EQ(processor->data()[0].fileName, QStringLiteral("20240301-20240331"));
        EXPECT_TRUE(processor->data()[0].data.contains(c.expectedInFile));
        ASSERT_TRUE(processor->combinedData());
        EXPECT_EQ(processor->combinedData()->data, processor->data()[0].data);

        const QString preview = QString::fromUtf8(processor->previewData().value_or(QByteArray()));
        EXPECT_TRUE(preview.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; Grüße ☃")));
        EXPECT_FALSE(preview.contains(QStringLiteral("<script>"))) << "the note stays text";
        EXPECT_TRUE(preview.contains(QStringLiteral("<pre>"))) << "inside the plain-text page";
    }
}

TEST_F(ExportFormProcessorTest, AMissingOrUnknownClusterValueEndsTheRenderWithoutContent) {
    record(design, at(2024, 3, 18, 8), 3600);
    for (const std::optional<qint64> value : {std::optional<qint64>(), std::optional<qint64>(7)}) {
        auto form = textForm(ExportType::Kind::csv);
        FormElementDropDown& cluster = form->clusterTimeElement();
        cluster.addItem(FormItem::withIntValue(QStringLiteral("Weekly"), 7));
        if (value)
            cluster.setSelectedIntValue(value);
        else
            cluster.setSelectedIndex(std::nullopt);
        auto processor = processorFor(form);
        EXPECT_EQ(render(*processor), 1) << "the screen still hears the render end";
        EXPECT_FALSE(processor->previewData());
        EXPECT_FALSE(processor->combinedData());
        EXPECT_EQ(save(*processor), std::nullopt);
        EXPECT_TRUE(panels.proposedNames.isEmpty()) << "nothing to save asks nothing";
    }
}

TEST_F(ExportFormProcessorTest, ASavedFileIsMarkedBilledAndReportedOnlyWhenWritten) {
    design->setValue(QStringLiteral("billable"), true);
    auto* open = record(design, at(2024, 3, 18, 8), 3600);
    preferences().setExportMarkAsBilled(true);
    auto form = textForm(ExportType::Kind::csv);
    auto processor = processorFor(form);
    render(*processor);

    EXPECT_EQ(save(*processor), std::nullopt) << "cancelled";
    EXPECT_EQ(panels.proposedNames, QStringList{QStringLiteral("20240301-20240331.csv")});
    EXPECT_EQ(open->billingState().value_or(0), 0);
    EXPECT_TRUE(sent.isEmpty());

    // A folder in the way of the file, and a folder that is a file: nothing is billed or
    // reported, and the user hears why. (Tests may run as root, whom no permission stops.)
    const QString blocked = folder(QStringLiteral("blocked.csv"));
    ASSERT_TRUE(TestSupport::writeFile(files.filePath(QStringLiteral("plain.txt")), "text"));
    const QString underFile = files.filePath(QStringLiteral("plain.txt/march.csv"));
    for (const QString& path : {blocked, underFile}) {
        SCOPED_TRACE(path.toStdString());
        panels.file = path;
        const std::optional<QString> error = save(*processor);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(QFileInfo(path).fileName()));
        EXPECT_EQ(open->billingState().value_or(0), 0);
        EXPECT_TRUE(sent.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(blocked).isDir());

    const QString earlier = files.filePath(QStringLiteral("march.csv"));
    ASSERT_TRUE(TestSupport::writeFile(earlier, "earlier"));
    panels.file = earlier;
    EXPECT_EQ(save(*processor), std::nullopt);
    EXPECT_EQ(TestSupport::readFile(earlier), processor->combinedData()->data);
    EXPECT_EQ(open->billingState(), 1);
    EXPECT_EQ(sent, QStringList{QStringLiteral("macOS/export/csv")});
}

TEST_F(ExportFormProcessorTest, RenderedPDFsAreNamedAfterTheBaseAndSavedOneFileOrOneFolder) {
    auto form = std::make_shared<FakePDFForm>();
    form->singleFile = false;
    auto processor = processorFor(form);
    std::vector<double> fractions;
    processor->progressChanged = [&](double fraction) { fractions.push_back(fraction); };
    ASSERT_EQ(render(*processor), 0) << "rendering in the background";
    ASSERT_EQ(form->jobs.size(), 1);
    EXPECT_TRUE(processor->isRendering());
    form->jobs[0]->onProgress(0.5);
    EXPECT_EQ(fractions, std::vector<double>{0.5});

    int completed = 0;
    processor->render([&] { ++completed; });
    ASSERT_EQ(form->jobs.size(), 2);
    form->jobs[1]->onFinished({{"%PDF-a", QStringLiteral("Web/Shop: Q1")},
                               {"%PDF-b", QStringLiteral("Web/Shop: Q1")},
                               {"%PDF-c", QStringLiteral("\x01..hidden?")}},
                              "%PDF-merged");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(processor->isRendering());
    EXPECT_EQ(fileNames(processor->data()),
              (QStringList{"20240101-20240131 WebShop: Q1", "20240101-20240131 WebShop: Q1",
                           "20240101-20240131 ..hidden"}))
        << "the nine characters and control characters go, the colon stays";
    ASSERT_TRUE(processor->combinedData());
    EXPECT_EQ(processor->combinedData()->fileName, QStringLiteral("20240101-20240131"));
    EXPECT_EQ(processor->previewData(), QByteArray("%PDF-merged"));
    EXPECT_EQ(processor->fileMimeType(), QStringLiteral("application/pdf"));
    EXPECT_FALSE(processor->combineIntoSingleFile());

    panels.folder = folder(QStringLiteral("out"));
    EXPECT_EQ(save(*processor), std::nullopt);
    EXPECT_TRUE(panels.proposedNames.isEmpty());
    EXPECT_EQ(listed(*panels.folder),
              (QStringList{"20240101-20240131 ..hidden.pdf", "20240101-20240131 WebShop: Q1 2.pdf",
                           "20240101-20240131 WebShop: Q1.pdf"}))
        << "documents of one name do not replace each other";
    EXPECT_EQ(TestSupport::readFile(QDir(*panels.folder).filePath("20240101-20240131 WebShop: Q1 2.pdf")),
              QByteArray("%PDF-b"));
    EXPECT_EQ(form->billed, 1);
    EXPECT_EQ(sent, QStringList{QStringLiteral("macOS/export/pdf/timesheet")});

    // One document, though separate files were asked for, goes through the save panel.
    auto single = processorFor(form);
    render(*single);
    form->jobs.last()->onFinished({{"%PDF-a", QStringLiteral("Web")}}, "%PDF-merged");
    panels.file = files.filePath(QStringLiteral("one.pdf"));
    EXPECT_EQ(save(*single), std::nullopt);
    EXPECT_EQ(panels.proposedNames, QStringList{QStringLiteral("20240101-20240131 Web.pdf")});
    EXPECT_EQ(TestSupport::readFile(*panels.file), QByteArray("%PDF-merged"));
}

TEST_F(ExportFormProcessorTest, AFailedFolderWriteChangesNoFileAndBillsNothing) {
    auto form = std::make_shared<FakePDFForm>();
    form->singleFile = false;
    auto processor = processorFor(form);
    render(*processor);
    form->jobs[0]->onFinished({{"%PDF-a", QStringLiteral("A")}, {"%PDF-b", QStringLiteral("B")}}, "%PDF-ab");

    const QString out = folder(QStringLiteral("out"));
    const QString earlier = QDir(out).filePath(QStringLiteral("20240101-20240131 A.pdf"));
    ASSERT_TRUE(TestSupport::writeFile(earlier, "earlier"));
    folder(QStringLiteral("out/20240101-20240131 B.pdf"));
    panels.folder = out;
    EXPECT_TRUE(save(*processor));
    EXPECT_EQ(TestSupport::readFile(earlier), QByteArray("earlier")) << "all files or none";
    EXPECT_EQ(listed(out), QStringList{QStringLiteral("20240101-20240131 A.pdf")})
        << "no temporary file left";
    EXPECT_EQ(form->billed, 0);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ExportFormProcessorTest, ACancelledOrSupersededRenderDeliversNothing) {
    auto form = std::make_shared<FakePDFForm>();
    auto processor = processorFor(form);
    int completed = 0;
    processor->render([&] { ++completed; });
    processor->cancel();
    EXPECT_EQ(completed, 1) << "the screen stops its progress at once";
    ASSERT_EQ(form->jobs.size(), 1);
    EXPECT_TRUE(form->jobs[0]->cancelled);
    EXPECT_FALSE(processor->isRendering());
    EXPECT_EQ(save(*processor), std::nullopt);
    EXPECT_EQ(panels.foldersAsked + panels.proposedNames.size(), 0);

    // A job that finishes after all changes nothing.
    processor.reset();
    auto gone = processorFor(form);
    render(*gone);
    ExportPDFJob::Finished late = form->jobs[1]->onFinished;
    gone.reset();
    late({{"%PDF-a", QStringLiteral("A")}}, "%PDF-a");

    // A merge that gives no document leaves nothing to preview or save.
    auto unmerged = processorFor(form);
    render(*unmerged);
    form->jobs[2]->onFinished({{"%PDF-a", QStringLiteral("A")}}, QByteArray());
    EXPECT_FALSE(unmerged->previewData());
    EXPECT_EQ(save(*unmerged), std::nullopt);
    EXPECT_TRUE(panels.proposedNames.isEmpty());

    form->optionsValid = false;
    auto invalid = processorFor(form);
    EXPECT_EQ(render(*invalid), 1);
    EXPECT_EQ(form->jobs.size(), 3);
}

TEST_F(ExportFormProcessorTest, APluginPreviewIsSafeMarkdownAndItsSaveRunsTheScript) {
    auto form = std::make_shared<FakePluginForm>();
    form->previewResult =
        QStringLiteral("# Invoice\n\n**12 h** <script>alert(1)</script>\n\n"
                       "<img src=\"http://example.org/x.png\">\n\n[x](javascript:alert(1))");
    auto processor = processorFor(form);
    ASSERT_EQ(render(*processor), 1);
    const QString page = QString::fromUtf8(processor->previewData().value_or(QByteArray()));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Invoice</h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<strong>12 h</strong>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:")));
    EXPECT_EQ(processor->trackingEventName(), QStringLiteral("plugin/com.example.invoice"));
    EXPECT_EQ(processor->fileExtension(), QStringLiteral("plugin"));

    form->previewResult.reset();
    auto failed = processorFor(form);
    render(*failed);
    EXPECT_EQ(failed->previewData(), QByteArray("Failed to run script"));

    EXPECT_EQ(save(*processor), std::nullopt);
    EXPECT_EQ(form->mainRuns, 1);
    EXPECT_EQ(form->billed, 0) << "the script saves and bills on its own";
    EXPECT_TRUE(panels.proposedNames.isEmpty());
    EXPECT_EQ(sent, QStringList{QStringLiteral("macOS/export/plugin/com.example.invoice")});

    form->pluginID.reset();
    auto uninstalled = processorFor(form);
    EXPECT_EQ(render(*uninstalled), 1);
    EXPECT_FALSE(uninstalled->previewData());
    EXPECT_EQ(save(*uninstalled), std::nullopt);
    EXPECT_EQ(form->mainRuns, 1);
}

TEST_F(ExportFormProcessorTest, AFieldThatCannotBeReadStopsTheExportAndIsNamed) {
    auto form = std::make_shared<FakePluginForm>();
    const auto hours = std::dynamic_pointer_cast<FormNumberInputCore>(form->viewFactory()->numberInput());
    hours->setLabel(QStringLiteral("Hours"));
    hours->setFormatter(DecimalFormatter());
    hours->setValue(8);
    form->add(hours);
    hours->textDidChange(QStringLiteral("12abc"));

    auto processor = processorFor(form);
    EXPECT_EQ(save(*processor),
              FormResource::localized(QStringLiteral("FormInvalidElementError")).arg("Hours"));
    EXPECT_EQ(form->mainRuns, 0) << "the plug-in would have run with the last readable 8";
    EXPECT_TRUE(sent.isEmpty());

    hours->textDidChange(QStringLiteral("12"));
    EXPECT_EQ(save(*processor), std::nullopt);
    EXPECT_EQ(form->mainRuns, 1);
}

TEST_F(ExportFormProcessorTest, ScriptsStillRunningKeepNeitherThePluginFormNorTheProcessor) {
    // A form holds widgets: kept by a waiting script completion, it would die wherever and
    // whenever that completion is dropped, at the latest while the program ends.
    QList<ExportPluginForm::Completion> running;
    auto form = std::make_shared<FakePluginForm>();
    form->heldRuns = &running;
    const std::weak_ptr<FakePluginForm> watched = form;
    auto processor = processorFor(form);
    EXPECT_EQ(render(*processor), 0);
    bool saved = false;
    processor->save([&](const std::optional<QString>&) { saved = true; });
    ASSERT_EQ(running.size(), 2);
    processor.reset();
    form.reset();
    EXPECT_TRUE(watched.expired());
    for (const ExportPluginForm::Completion& completion : running)
        completion(QStringLiteral("late"));
    EXPECT_EQ(renders, 0) << "a render of a processor that is gone completes nothing";
    EXPECT_TRUE(saved) << "the caller still hears that the export ended";
}

TEST_F(ExportFormProcessorTest, TheOptionsFormsRenderRealPDFsThatSaveAsReadableDocuments) {
    noted(record(design, at(2024, 3, 18, 8), 3600), QStringLiteral("Logo sketches"));
    record(design, at(2024, 3, 19, 9), 1800);
    record(design, at(2024, 4, 2, 9), 7200);
    preferences().setExportHeader(QStringLiteral("ACME Ltd."));
    preferences().setExportCreateSeparatePDFs(false);
    preferences().setExportPDFColumns(ExportPDFColumns::defaultColumns | ExportPDFColumns::notes);
    ASSERT_TRUE(view->save()) << "the render reads the store in the background";
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Form>()> make;
        QString trackingEventName;
        QString fileName;
        QStringList printed;
    };
    const Case cases[] = {
        {"time sheet",
         [this] { return std::make_shared<ExportPDFTimesheetForm>(services()); },
         QStringLiteral("pdf/timesheet"),
         QStringLiteral("20240301-20240331"),
         {QStringLiteral("ACME Ltd."), QStringLiteral("Logo sketches"), QStringLiteral("01:30")}},
        {"work sheet",
         [this] { return std::make_shared<ExportPDFWorksheetForm>(services()); },
         QStringLiteral("pdf/worksheet"),
         QStringLiteral("20240301-20240331"),
         {QStringLiteral("ACME Ltd."), QStringLiteral("01:30")}},
        {"project report",
         [this] { return std::make_shared<ExportPDFProjectReportForm>(services()); },
         QStringLiteral("pdf/project_report"),
         QStringLiteral("Project Report"),
         {QStringLiteral("ACME Ltd."), QStringLiteral("Web"), QStringLiteral("03:30")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto processor = processorFor(c.make());
        std::vector<double> fractions;
        processor->progressChanged = [&](double fraction) { fractions.push_back(fraction); };
        render(*processor);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !processor->isRendering(); }, 60000));
        EXPECT_EQ(processor->trackingEventName(), c.trackingEventName);
        EXPECT_EQ(processor->fileMimeType(), QStringLiteral("application/pdf"));
        EXPECT_TRUE(processor->combineIntoSingleFile());
        ASSERT_FALSE(processor->data().isEmpty());
        EXPECT_TRUE(processor->data()[0].fileName.startsWith(c.fileName + QLatin1Char(' ')));
        ASSERT_TRUE(processor->combinedData());
        EXPECT_EQ(processor->combinedData()->fileName, c.fileName);
        EXPECT_EQ(processor->previewData(), processor->combinedData()->data);
        ASSERT_FALSE(fractions.empty());
        EXPECT_EQ(fractions.back(), 1.0);

        panels.file =
            files.filePath(c.trackingEventName.section(QLatin1Char('/'), 1) + QStringLiteral(".pdf"));
        EXPECT_EQ(save(*processor), std::nullopt);
        // One document is offered under its own name, several under the combined one.
        ASSERT_EQ(processor->data().size(), 1);
        EXPECT_EQ(panels.proposedNames.last(), processor->data()[0].fileName + QStringLiteral(".pdf"));
        const QString printed = pdfText(*panels.file);
        for (const QString& text : c.printed)
            EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " in " << printed.toStdString();
        EXPECT_EQ(sent.last(), QStringLiteral("macOS/export/") + c.trackingEventName);
    }

    // Without a period the time sheet has nothing to render, and says so at once.
    auto timesheet = std::make_shared<ExportPDFTimesheetForm>(services());
    timesheet->startEndElement().setFromValue(std::nullopt);
    auto processor = processorFor(timesheet);
    EXPECT_EQ(render(*processor), 1);
    EXPECT_FALSE(processor->combinedData());
}

TEST_F(ExportFormProcessorTest, AnInstalledPluginPreviewsAndExportsWithTheFormsValues) {
    const QString pluginFolder = dataHome.filePath(QStringLiteral("plugins"));
    PluginTestSupport::installPlugin(pluginFolder, QStringLiteral("demo"), PluginTestSupport::manifest(),
                                     "function preview() { return '# Invoice for ' + formValue.client; }\n"
                                     "function exportData() { return undefined; }");
    PluginTestSupport::writeFile(QDir(pluginFolder).filePath(QStringLiteral("demo/form.json")),
                                 R"([{"id": "client", "type": "text", "name": "Client"}])");
    PluginTestSupport::writeFile(QDir(pluginFolder).filePath(QStringLiteral("demo/texts.json")),
                                 R"({"en": {}})");
    auto scripts = std::make_shared<PluginManager>(pluginFolder, nullptr, model.get());
    const InstalledExportPlugins catalogue(PluginManager(pluginFolder, nullptr), nullptr, scripts, nullptr,
                                           QStringLiteral("3.2.1"));
    ExportFormServices withPlugins = services();
    withPlugins.plugins = &catalogue;
    auto form = std::dynamic_pointer_cast<ExportViaPluginForm>(
        catalogue.optionsForm(QStringLiteral("demo"), withPlugins));
    ASSERT_TRUE(form);
    auto client =
        std::dynamic_pointer_cast<FormElementTextInput>(form->pluginFormElement(QStringLiteral("client")));
    ASSERT_TRUE(client);
    client->setValue(QStringLiteral("Bo & Co"));

    auto processor = processorFor(form);
    render(*processor);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !processor->isRendering(); }, 30000));
    const QString page = QString::fromUtf8(processor->previewData().value_or(QByteArray()));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Invoice for Bo &amp; Co</h1>"))) << page.toStdString();
    EXPECT_EQ(processor->trackingEventName(), QStringLiteral("plugin/demo"));

    // The main function's result has no text, which is no failure of the export.
    std::optional<std::optional<QString>> ended;
    processor->save([&](const std::optional<QString>& error) { ended = error; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ended.has_value(); }, 30000));
    EXPECT_EQ(*ended, std::nullopt);
    EXPECT_EQ(sent, QStringList{QStringLiteral("macOS/export/plugin/demo")});

    // A plug-in removed after the form opened runs nothing.
    QDir(QDir(pluginFolder).filePath(QStringLiteral("demo"))).removeRecursively();
    std::optional<std::optional<QString>> result;
    form->runPreview([&](const std::optional<QString>& text) { result = text; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_EQ(*result, std::nullopt);
}

TEST(ExportFileWriterTest, FileNamesStayInsideTheFolderAndFitTheFileSystem) {
    struct Case {
        const char* sentence;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {"a colon stays, the nine characters go", QStringLiteral("a/b\\c?d%e*f|g\"h<i>j:k"),
         QStringLiteral("abcdefghij:k")},
        {"leading dots and blanks go", QStringLiteral(" ..hidden"), QStringLiteral("hidden")},
        {"a parent step is no step", QStringLiteral("../../etc/passwd"), QStringLiteral("etcpasswd")},
        {"control characters go", QStringLiteral("a\tb\nc\x7f"), QStringLiteral("abc")},
        {"nothing left is a name of its own", QStringLiteral("/.."), QStringLiteral("Export")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileWriter::cleanFileName(c.name, QStringLiteral("pdf")), c.expected) << c.sentence;

    const QString longName = QString(5000, QChar(u'é')) + QStringLiteral("😀");
    const QString fitted =
        ExportFileWriter::cleanFileName(QStringLiteral("😀") + longName, QStringLiteral("pdf"));
    EXPECT_LE(fitted.toUtf8().size() + 4, 255);
    EXPECT_GE(fitted.toUtf8().size() + 4, 253);
    EXPECT_FALSE(fitted.back().isHighSurrogate());
    QTemporaryDir folder;
    EXPECT_EQ(ExportFileWriter::write(folder.filePath(fitted + QStringLiteral(".pdf")), "x"), std::nullopt);
}
