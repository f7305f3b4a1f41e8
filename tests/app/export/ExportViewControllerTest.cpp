#include "ExportProcessorFixture.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/export/ExportFormProcessor.h"
#include "app/Classes/export/ExportPDFProjectReportForm.h"
#include "app/Classes/export/ExportPDFTimesheetForm.h"
#include "app/Classes/export/ExportPDFWorksheetForm.h"
#include "app/Classes/export/ExportPreviewView.h"
#include "app/Classes/export/ExportTextForm.h"
#include "app/Classes/export/ExportViewController.h"
#include "app/Classes/model/CoreDataCoordinator.h"

#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/FormElementButton.h"
#include "VellumWidgets/FormButton.h"
#include "VellumWidgets/FormElementViews.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

namespace {

// A PDF document of `pages` pages, as the PDF exporters write them.
QByteArray pdfDocument(int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Page %1").arg(page + 1));
    }
    painter.end();
    return buffer.data();
}

} // namespace

// The export screen on the offscreen platform, with widget forms.
class ExportViewControllerTest : public ExportProcessorFixture {
protected:
    void TearDown() override {
        if (screen && screen->alert().alert())
            screen->alert().close();
        screen.reset();
        ExportProcessorFixture::TearDown();
    }
    ExportFormServices widgetServices() {
        ExportFormServices made = services();
        made.viewFactory = FormViewFactory::shared();
        return made;
    }
    ExportViewController& open() {
        screen = std::make_shared<ExportViewController>(
            widgetServices(), *analytics,
            std::shared_ptr<ExportFilePanels>(&panels, [](ExportFilePanels*) {}));
        window = ScreenView::widget(*screen);
        window->resize(1100, 700);
        window->show();
        screen->viewDidAppear();
        return *screen;
    }
    ExportPreviewView& preview() const { return *screen->previewView(); }
    std::shared_ptr<Form> shownForm() const { return screen->exportOptionsViewController()->currentForm(); }
    void show(std::shared_ptr<Form> form) {
        shownForm()->performAction(Form::Event::replaceForm, Form::formData(std::move(form)));
    }
    bool rendering() const { return screen->previewProgressIndicator()->isVisible(); }

    std::shared_ptr<ExportViewController> screen;
    QPointer<QWidget> window;
};

TEST_F(ExportViewControllerTest, OpensOnTheRecordsPeriodAndPreviewsATextExportAsText) {
    noted(record(design, at(2024, 3, 18, 8), 3600), QStringLiteral("<script>alert(1)</script>"));
    preferences().setExportStartDate(at(2023, 1, 1));
    preferences().setExportDocumentType(QStringLiteral("csv"));
    open();
    EXPECT_EQ(preferences().exportStartDate(), at(2024, 3, 1));
    EXPECT_EQ(preferences().exportEndDate(), at(2024, 3, 31, 23, 59, 59));
    auto* form = dynamic_cast<ExportTextForm*>(shownForm().get());
    ASSERT_NE(form, nullptr) << "the stored type's form";
    EXPECT_EQ(form->type(), (ExportType{ExportType::Kind::csv, QString()}));

    ASSERT_EQ(preview().content(), ExportPreviewView::Content::html);
    EXPECT_TRUE(preview().textView()->toPlainText().contains(QStringLiteral("<script>alert(1)</script>")))
        << "shown as the text it is";
    EXPECT_FALSE(rendering());
    const QByteArray file = TestSupport::readFile(
        QDir(CoreDataCoordinator::applicationSupportURL()).filePath(QStringLiteral("_export_preview.html")));
    EXPECT_TRUE(file.contains("&lt;script&gt;"));
    EXPECT_EQ(window->minimumSize(),
              QSize(ExportViewController::minimumWidth, ExportViewController::minimumHeight));
    FormViewController& options = *screen->exportOptionsViewController();
    EXPECT_EQ(ScreenView::widget(options)->width(), int(options.view()->preferredSize().width()))
        << "the options pane is as wide as its form";
}

TEST_F(ExportViewControllerTest, APDFPreviewShowsTheLatestRenderAndSwitchesToTextAndBack) {
    preferences().setExportDocumentType(QStringLiteral("csv"));
    open();
    auto pdf = std::make_shared<FakePDFForm>();
    show(pdf);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !pdf->jobs.isEmpty(); }));
    EXPECT_TRUE(rendering());
    EXPECT_TRUE(screen->cancelButton()->isVisible());

    // A newer render supersedes the running one, whose result is then dropped.
    screen->updatePreview();
    const int latest = int(pdf->jobs.size()) - 1;
    pdf->jobs[0]->onFinished({{pdfDocument(1), QStringLiteral("A")}}, pdfDocument(1));
    EXPECT_EQ(preview().content(), ExportPreviewView::Content::html);
    EXPECT_TRUE(rendering());
    pdf->jobs[latest]->onProgress(0.25);
    EXPECT_EQ(screen->previewProgressIndicator()->value(), 250);
    pdf->jobs[latest]->onFinished({{pdfDocument(2), QStringLiteral("A")}}, pdfDocument(2));
    EXPECT_FALSE(rendering());
    ASSERT_EQ(preview().content(), ExportPreviewView::Content::pdf);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return preview().pdfPageCount() == 2; }));

    // Stopping a render keeps the preview there was.
    screen->updatePreview();
    EXPECT_TRUE(rendering());
    screen->cancelButton()->click();
    EXPECT_FALSE(rendering());
    EXPECT_TRUE(pdf->jobs.last()->cancelled);
    EXPECT_EQ(preview().pdfPageCount(), 2);

    show(std::make_shared<ExportTextForm>(ExportType{ExportType::Kind::json, QString()}, widgetServices()));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return preview().content() == ExportPreviewView::Content::html; }));
    EXPECT_TRUE(preview().textView()->toPlainText().contains(QStringLiteral("\"data\"")));
}

TEST_F(ExportViewControllerTest, AStoredPDFTypeOpensItsOwnFormAndPreviewsItsPDF) {
    record(design, at(2024, 3, 18, 8), 3600);
    ASSERT_TRUE(view->save());
    const std::pair<const char*, std::function<bool(Form*)>> cases[] = {
        {"pdf_Timesheet", [](Form* form) { return dynamic_cast<ExportPDFTimesheetForm*>(form); }},
        {"pdf_Worksheet", [](Form* form) { return dynamic_cast<ExportPDFWorksheetForm*>(form); }},
        {"pdf_ProjectReport", [](Form* form) { return dynamic_cast<ExportPDFProjectReportForm*>(form); }},
    };
    for (const auto& [type, isItsForm] : cases) {
        SCOPED_TRACE(type);
        preferences().setExportDocumentType(QString::fromLatin1(type));
        open();
        EXPECT_TRUE(isItsForm(shownForm().get()));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !rendering() && preview().content() == ExportPreviewView::Content::pdf; }, 60000));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return preview().pdfPageCount() >= 1; }));
        screen.reset();
    }
}

TEST_F(ExportViewControllerTest, TheExportButtonShowsProgressUntilTheSaveEndsAndAFailureIsShown) {
    preferences().setExportDocumentType(QStringLiteral("csv"));
    open();
    auto& button = dynamic_cast<FormButton&>(screen->exportButton());
    bool progressWhileAsked = false;
    panels.asked = [&] { progressWhileAsked = button.showProgress(); };
    panels.file = files.filePath(QStringLiteral("missing/folder/march.csv"));
    button.click();
    EXPECT_TRUE(progressWhileAsked);
    EXPECT_FALSE(button.showProgress()) << "the save ended";
    ASSERT_TRUE(screen->alert().alert());
    const QMessageBox& box = *screen->alert().alert();
    EXPECT_TRUE((box.text() + box.informativeText()).contains(QStringLiteral("march.csv")));
    EXPECT_TRUE(sent.isEmpty());

    screen->alert().close();
    panels.file = files.filePath(QStringLiteral("march.csv"));
    button.click();
    EXPECT_FALSE(button.showProgress());
    EXPECT_FALSE(screen->alert().alert());
    EXPECT_EQ(sent, QStringList{QStringLiteral("macOS/export/csv")});
    EXPECT_EQ(TestSupport::readFile(*panels.file), screen->exportFormProcessor()->combinedData()->data);
}

TEST_F(ExportViewControllerTest, ASecondExportOfUnbilledRecordsLeavesOutWhatTheFirstBilled) {
    design->setValue(QStringLiteral("billable"), true);
    noted(record(design, at(2024, 3, 18, 8), 3600), QStringLiteral("first"));
    preferences().setExportDocumentType(QStringLiteral("csv"));
    preferences().setExportOnlyUnbilled(true);
    preferences().setExportMarkAsBilled(true);
    open();
    auto& button = dynamic_cast<FormButton&>(screen->exportButton());
    panels.file = files.filePath(QStringLiteral("a.csv"));
    button.click();
    ASSERT_TRUE(TestSupport::readFile(*panels.file).contains("first"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !rendering(); }));
    panels.file = files.filePath(QStringLiteral("b.csv"));
    button.click();
    const QByteArray second = TestSupport::readFile(*panels.file);
    EXPECT_FALSE(second.contains("first")) << "billed by the first export";
    EXPECT_EQ(second, screen->exportFormProcessor()->combinedData()->data)
        << "the preview shows what was saved";
}

TEST_F(ExportViewControllerTest, AnExportClickedWhileThePreviewRendersSavesThatRenderOnceItIsThere) {
    preferences().setExportDocumentType(QStringLiteral("csv"));
    open();
    auto pdf = std::make_shared<FakePDFForm>();
    show(pdf);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !pdf->jobs.isEmpty(); }));
    pdf->jobs.last()->onFinished({{pdfDocument(1), QStringLiteral("A")}}, pdfDocument(1));
    ASSERT_FALSE(rendering());
    auto& button = dynamic_cast<FormButton&>(screen->exportButton());
    panels.file = files.filePath(QStringLiteral("a.pdf"));
    button.click();
    ASSERT_EQ(TestSupport::readFile(*panels.file), pdfDocument(1));
    ASSERT_TRUE(rendering()) << "the saved records may have changed: the preview renders again";

    panels.file = files.filePath(QStringLiteral("b.pdf"));
    button.click();
    EXPECT_TRUE(button.showProgress());
    EXPECT_FALSE(QFile::exists(*panels.file)) << "waits for the render";
    pdf->jobs.last()->onFinished({{pdfDocument(2), QStringLiteral("A")}}, pdfDocument(2));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(*panels.file); }));
    EXPECT_EQ(TestSupport::readFile(*panels.file), pdfDocument(2));
    EXPECT_FALSE(button.showProgress());
    EXPECT_EQ(pdf->billed, 2);
}

TEST_F(ExportViewControllerTest, EscapeClosesTheWindowWhereverTheFocusIs) {
    preferences().setExportDocumentType(QStringLiteral("csv"));
    const std::pair<const char*, std::function<QWidget*()>> cases[] = {
        {"an option of the form",
         [&] { return ScreenView::widget(*screen->exportOptionsViewController())->focusWidget(); }},
        {"the preview", [&] { return static_cast<QWidget*>(preview().textView()); }},
        {"the export button", [&] { return dynamic_cast<FormElementViews&>(screen->exportButton()).view(); }},
    };
    for (const auto& [focus, widget] : cases) {
        SCOPED_TRACE(focus);
        open();
        QWidget* focused = widget();
        ASSERT_NE(focused, nullptr);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(window && window->isVisible());
        screen.reset();
    }
}
