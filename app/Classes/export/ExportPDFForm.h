#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// One rendered PDF document, named by the title of the layout that drew it.
struct ExportPDFDocument {
    QByteArray data;
    QString name;
};

// A render of PDF documents in flight, on the queue of its own PDF exporter.
class ExportPDFJob {
public:
    // The rendered documents, and all of them merged page by page in list order (empty when
    // the merge gave no document).
    using Finished = std::function<void(const QList<ExportPDFDocument>& documents, const QByteArray& merged)>;
    // The fraction of the work done, from 0 to 1.
    using Progress = std::function<void(double fraction)>;

    // May be destroyed while its render runs; it must not wait for the render then, and
    // need not call `finished` any more.
    virtual ~ExportPDFJob() = default;
    // Starts the render; `progress` and then `finished`, once, are called on the main thread.
    virtual void start(Progress progress, Finished finished) = 0;
    // Stops the render as soon as it can; `finished` then need not be called.
    virtual void cancel() = 0;
};

// What a render of a PDF options form needs to know and start.
struct ExportPDFRender {
    // The file name without extension, of the merged document and before every document's name.
    QString baseName;
    // The second part of the usage path reported after the export: "pdf/timesheet", ...
    QString trackingEventName;
    // The documents are saved as one merged file; otherwise one file each into a folder.
    bool singleFile = true;
    std::unique_ptr<ExportPDFJob> job;
};

// Adopted by the options forms of the PDF documents (time sheet, work sheet, project report).
class ExportPDFForm {
public:
    virtual ~ExportPDFForm() = default;
    // The render of the form's current options, its job not started; none when an option
    // is missing or does not convert.
    virtual std::optional<ExportPDFRender> pdfRender() = 0;
};
