#pragma once

#include "ExportFixture.h"

#include "app/Classes/controls/AnalyticsClient.h"
#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/export/ExportFilePanels.h"
#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/export/ExportPDFForm.h"
#include "app/Classes/export/ExportPluginForm.h"
#include "app/Classes/model/RecordsFilterModel.h"

#include "Vellum/Form.h"
#include "Vellum/HeadlessFormViewFactory.h"

// The panels answered ahead: a path, a folder, or none (cancelled); what they proposed kept.
class AnsweringPanels : public ExportFilePanels {
public:
    std::optional<QString> chooseFile(const QString& proposedName) override {
        proposedNames.append(proposedName);
        if (asked)
            asked();
        return file;
    }
    std::optional<QString> chooseFolder() override {
        ++foldersAsked;
        if (asked)
            asked();
        return folder;
    }

    std::optional<QString> file;
    std::optional<QString> folder;
    QStringList proposedNames;
    int foldersAsked = 0;
    // Runs while a panel is up.
    std::function<void()> asked;
};

// A PDF render that the test finishes by hand; it outlives the job the processor holds.
struct HeldRender {
    ExportPDFJob::Progress onProgress;
    ExportPDFJob::Finished onFinished;
    bool cancelled = false;
};

class HeldPDFJob : public ExportPDFJob {
public:
    explicit HeldPDFJob(std::shared_ptr<HeldRender> render) : m_render(std::move(render)) {}
    void start(Progress progress, Finished finished) override {
        m_render->onProgress = std::move(progress);
        m_render->onFinished = std::move(finished);
    }
    void cancel() override { m_render->cancelled = true; }

private:
    std::shared_ptr<HeldRender> m_render;
};

// An export form of the kind of the PDF documents; each render hands out a new held job.
class FakePDFForm : public Form, public ExportFormProtocol, public ExportPDFForm {
public:
    FakePDFForm() : Form(std::nullopt, HeadlessFormViewFactory::shared(), 500, 0.6) {}

    QList<ATaskRecord*> exportRecords() override { return {}; }
    void markRecordsAsBilled() override { ++billed; }
    QString fileName() const override { return baseName; }
    std::optional<ExportPDFRender> pdfRender() override {
        if (!optionsValid)
            return std::nullopt;
        jobs.append(std::make_shared<HeldRender>());
        return ExportPDFRender{baseName, QStringLiteral("pdf/timesheet"), singleFile,
                               std::make_unique<HeldPDFJob>(jobs.last())};
    }

    QString baseName = QStringLiteral("20240101-20240131");
    bool singleFile = true;
    bool optionsValid = true;
    int billed = 0;
    QList<std::shared_ptr<HeldRender>> jobs;
};

// An export form through a plug-in whose script answers as the test says.
class FakePluginForm : public Form, public ExportFormProtocol, public ExportPluginForm {
public:
    FakePluginForm() : Form(std::nullopt, HeadlessFormViewFactory::shared(), 500, 0.6) {}

    QList<ATaskRecord*> exportRecords() override { return {}; }
    void markRecordsAsBilled() override { ++billed; }
    QString fileName() const override { return {}; }
    std::optional<QString> exportPluginID() const override { return pluginID; }
    void runPreview(Completion completion) override {
        if (heldRuns)
            heldRuns->append(std::move(completion));
        else
            completion(previewResult);
    }
    void runMain(Completion completion) override {
        ++mainRuns;
        if (heldRuns)
            heldRuns->append(std::move(completion));
        else
            completion(std::nullopt);
    }

    std::optional<QString> pluginID = QStringLiteral("com.example.invoice");
    std::optional<QString> previewResult;
    int billed = 0;
    int mainRuns = 0;
    // Where runs wait for the test instead of ending at once, as a script runner keeps them.
    QList<Completion>* heldRuns = nullptr;
};

// The screen views the analytics client would send.
class SentViews : public AnalyticsClient {
public:
    explicit SentViews(QStringList& sent) : AnalyticsClient({}), m_sent(sent) {}
    void trackScreenView(const QStringList& path) override { m_sent.append(path.join(QLatin1Char('/'))); }

private:
    QStringList& m_sent;
};

// The export fixture with the records filter of March 2024, usage analytics recorded and
// panels that answer as the test sets them.
class ExportProcessorFixture : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences());
        filter->setStartDate(at(2024, 3, 1));
        filter->setEndDate(at(2024, 3, 31, 23, 59, 59));
        analytics = std::make_unique<AnalyticsTracker>(
            *model, UserDefaults(dataHome.filePath(QStringLiteral("analytics.ini"))),
            std::make_unique<SentViews>(sent));
        analytics->setTrackingEnabled(true);
    }
    void TearDown() override {
        analytics.reset();
        filter.reset();
        ExportFixture::TearDown();
    }
    ExportFormServices services() {
        return {*model, *filter, nullptr, nullptr, HeadlessFormViewFactory::shared()};
    }

    std::unique_ptr<RecordsFilterModel> filter;
    std::unique_ptr<AnalyticsTracker> analytics;
    AnsweringPanels panels;
    QStringList sent;
};
