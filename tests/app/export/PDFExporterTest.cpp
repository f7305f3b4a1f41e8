#include "ExportPDFFixture.h"

#include "app/Classes/export/pdf/PDFBasicLayout.h"
#include "app/Classes/export/pdf/PDFGenerator.h"

#include <QtCore/QJsonArray>
#include <QtCore/QThread>

#include <atomic>

namespace {

// A page that prints its number in its layout's title.
class CountingPage : public PDFBasicLayoutPage {
public:
    using PDFBasicLayoutPage::PDFBasicLayoutPage;
    void render() override {
        drawText(layout().documentTitle(), PDFGenerator::Font::regular, Qt::AlignLeft,
                 TextVerticalAlignment::top, Qt::black, false, generator().contentArea().topLeft(), 400);
        drawFooter(layout().footer());
    }
};

class CountingLayout : public PDFBasicLayout {
public:
    CountingLayout(const QString& title, int pageCount, std::atomic<int>* started = nullptr)
        : PDFBasicLayout(title, QString(), QString(), QStringLiteral("Footer")), m_pageCount(pageCount),
          m_started(started) {}
    void buildPages(PDFGenerator& generator) override {
        if (m_started)
            ++*m_started;
        for (int i = 0; i < m_pageCount; ++i)
            appendPage(std::make_unique<CountingPage>(generator, *this));
    }

private:
    int m_pageCount;
    std::atomic<int>* m_started;
};

// An operation of layouts of the given page counts; with a gate, it waits before its
// layouts are made until the test opens it.
class CountingOperation : public PDFOperation {
public:
    CountingOperation(DataModel& model, QList<int> pageCounts, std::atomic<bool>* gate = nullptr)
        : PDFOperation(model, ExportPDFSize::A4Portrait, 10, QString(), QString()), m_pageCounts(pageCounts),
          m_gate(gate) {}
    std::atomic<int> layoutsStarted{0};

protected:
    void createLayouts() override {
        while (m_gate && !*m_gate)
            QThread::msleep(5);
        int number = 0;
        for (int count : m_pageCounts)
            appendLayout(std::make_unique<CountingLayout>(QStringLiteral("Doc %1").arg(++number), count,
                                                          &layoutsStarted));
    }

private:
    QList<int> m_pageCounts;
    std::atomic<bool>* m_gate;
};

const QString countPages = QStringLiteral(R"(
import json, sys
from pypdf import PdfReader
reader = PdfReader(sys.argv[1])
print(json.dumps({'pages': len(reader.pages), 'texts': [p.extract_text() for p in reader.pages]}))
)");

} // namespace

class PDFExporterTest : public ExportPDFFixture {};

TEST_F(PDFExporterTest, DocumentsOfTwoNoAndThreePagesMergeIntoFivePagesInOrder) {
    CountingOperation operation(*model, {2, 0, 3});
    const QList<RenderedPDF> pdfs = render(operation);
    ASSERT_EQ(pdfs.size(), 3);
    EXPECT_EQ(pdfs[1].name, QStringLiteral("Doc 2"));
    EXPECT_EQ(pages(pdfs[0].data), 2);
    EXPECT_EQ(pages(pdfs[1].data), 0);
    EXPECT_TRUE(flat(text(pdfs[2].data)).contains(QStringLiteral("Page 3 of 3")));

    const std::optional<QByteArray> merged =
        PDFExporter::mergedPDF({pdfs[0].data, QByteArrayLiteral("not a PDF"), pdfs[1].data, pdfs[2].data});
    ASSERT_TRUE(merged);
    const QJsonObject read =
        readWithPython(countPages, {written(*merged, QStringLiteral("merged.pdf"))}).object();
    EXPECT_EQ(read.value(QStringLiteral("pages")).toInt(), 5);
    const QJsonArray texts = read.value(QStringLiteral("texts")).toArray();
    ASSERT_EQ(texts.size(), 5);
    EXPECT_TRUE(flat(texts[1].toString()).contains(QStringLiteral("Doc 1")));
    EXPECT_TRUE(flat(texts[2].toString()).contains(QStringLiteral("Doc 3")));

    QProcess check;
    check.start(QStringLiteral("qpdf"),
                {QStringLiteral("--check"), files.filePath(QStringLiteral("merged.pdf"))});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

TEST_F(PDFExporterTest, ANewExportCancelsTheRunningOneWhoseCompletionNeverRuns) {
    PDFExporter exporter(environment());
    std::atomic<bool> gate{false};
    auto first = std::make_shared<CountingOperation>(*model, QList<int>{1, 1}, &gate);
    auto second = std::make_shared<CountingOperation>(*model, QList<int>{4});
    int firstDone = 0;
    int secondDone = 0;
    exporter.exportPDF(first, [&] { ++firstDone; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->isExecuting(); }));
    exporter.exportPDF(second, [&] { ++secondDone; });
    gate = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return secondDone == 1; }, 30000));
    TestSupport::spinFor(50);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(first->layoutsStarted, 0) << "a cancelled operation draws no layout";
    ASSERT_EQ(exporter.pdfs().size(), 1);
    EXPECT_EQ(pages(exporter.pdfs().first().data), 4);
    ASSERT_TRUE(exporter.mergedPDF());
    EXPECT_EQ(pages(*exporter.mergedPDF()), 4);
}

TEST_F(PDFExporterTest, ACompletionIsLetGoOfOnTheMainThreadWhenTheOperationOutlivesTheExporter) {
    // A completion may hold widgets, which must die on the thread that made them.
    struct ThreadWitness {
        std::atomic<QThread*>* diedOn;
        ~ThreadWitness() { *diedOn = QThread::currentThread(); }
    };
    std::atomic<QThread*> diedOn{nullptr};
    std::atomic<bool> gate{false};
    std::weak_ptr<CountingOperation> weakOperation;
    {
        auto operation = std::make_shared<CountingOperation>(*model, QList<int>{1}, &gate);
        weakOperation = operation;
        PDFExporter exporter(environment());
        auto witness = std::make_shared<ThreadWitness>(ThreadWitness{&diedOn});
        exporter.exportPDF(operation, [witness] {});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return operation->isExecuting(); }));
        // Cancelled, so nothing is posted to the main thread that could hold the completion last.
        operation->cancel();
    }
    gate = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return weakOperation.expired(); }, 30000));
    EXPECT_EQ(diedOn.load(), QThread::currentThread());
}
