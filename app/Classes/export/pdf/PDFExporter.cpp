#include "app/Classes/export/pdf/PDFExporter.h"

#include "app/Classes/export/pdf/QpdfDocument.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"

struct PDFExporter::State {
    QList<RenderedPDF> pdfs;
    // Kept here, on the main thread, and not in the operation's observer: the operation may end
    // its life on a worker thread, and a completion can hold widgets.
    std::function<void()> completion;
    quint64 generation = 0;
};

PDFExporter::PDFExporter(ExportEnvironment environment)
    : BaseExporter(std::move(environment)), m_state(std::make_shared<State>()),
      m_operationQueue(std::make_unique<OperationQueue>(QStringLiteral("PDFExporter"))) {
    m_operationQueue->setMaxConcurrentOperationCount(1);
}

PDFExporter::~PDFExporter() = default;

const QList<RenderedPDF>& PDFExporter::pdfs() const {
    return m_state->pdfs;
}

void PDFExporter::exportPDF(const std::shared_ptr<PDFOperation>& operation,
                            std::function<void()> completion) {
    m_operationQueue->cancelAllOperations();
    operation->setPDFExporter(*this);
    m_state->completion = std::move(completion);
    const quint64 generation = ++m_state->generation;
    const std::weak_ptr<State> weakState = m_state;
    operation->addKeyObserver(
        [weakState, generation](Operation& finished, Operation::Key key, Operation::Change change) {
            if (key != Operation::Key::IsFinished || change != Operation::Change::DidChange ||
                finished.isCancelled())
                return;
            // The documents cross to the main thread by value; the exporter may be gone by then.
            const QList<RenderedPDF> pdfs = static_cast<PDFOperation&>(finished).pdfs();
            MainQueue::async([weakState, generation, pdfs] {
                const std::shared_ptr<State> state = weakState.lock();
                if (!state || state->generation != generation)
                    return;
                state->pdfs = pdfs;
                // A copy: the completion may start the next export, which replaces the stored one.
                const std::function<void()> completion = state->completion;
                if (completion)
                    completion();
            });
        });
    // The documents are read from the store: a record changed a moment ago, whose own save is
    // still to come, must be there.
    operation->model().coreDataCoordinator().saveViewContext(
        [weakState, generation, queue = m_operationQueue.get(), operation] {
            const std::shared_ptr<State> state = weakState.lock();
            if (state && state->generation == generation)
                queue->addOperation(operation);
        });
}

std::optional<QByteArray> PDFExporter::mergedPDF() const {
    QList<QByteArray> documents;
    for (const RenderedPDF& pdf : m_state->pdfs)
        documents.append(pdf.data);
    return mergedPDF(documents);
}

std::optional<QByteArray> PDFExporter::mergedPDF(const QList<QByteArray>& documents) {
    QpdfDocument merged;
    if (!merged.makeEmpty())
        return std::nullopt;
    // The sources must outlive the writing: their pages are copied lazily. One that fails
    // after some of its pages were added is kept too, since those pages refer to it.
    std::vector<std::unique_ptr<QpdfDocument>> sources;
    for (const QByteArray& data : documents) {
        QpdfDocument& source = *sources.emplace_back(std::make_unique<QpdfDocument>());
        // A document that does not open is left out; one that fails on the way keeps the
        // pages it added.
        if (!source.read(data))
            continue;
        const int pageCount = source.pageCount().value_or(0);
        for (int page = 0; page < pageCount; ++page)
            if (!merged.appendPage(source, page))
                break;
    }
    return merged.written();
}
