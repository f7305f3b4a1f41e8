#pragma once

#include "ExportFixture.h"

#include "app/Classes/export/pdf/PDFExporter.h"

#include <QtCore/QJsonObject>

// Renders PDF operations on the test's thread, as the exporter's queue would, and reads
// the documents back with the PDF tools another program would use.
class ExportPDFFixture : public ExportFixture {
protected:
    // The documents of the operation, after the view context's changes were saved for the
    // background context to see.
    QList<RenderedPDF> render(PDFOperation& operation) {
        if (!view->save())
            ADD_FAILURE() << "the store was not saved";
        operation.setPDFExporter(BaseExporter(environment()));
        operation.start();
        return operation.pdfs();
    }

    QString tool(const QString& program, const QStringList& arguments, const QByteArray& pdf) {
        const QString path = written(pdf, QStringLiteral("document%1.pdf").arg(++documents));
        QProcess process;
        process.start(program, arguments + QStringList{path, QStringLiteral("-")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The text of every page, laid out as printed; pages end with a form feed.
    QString text(const QByteArray& pdf) {
        return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, pdf);
    }
    QString info(const QByteArray& pdf) {
        const QString path = written(pdf, QStringLiteral("document%1.pdf").arg(++documents));
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {path});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // As pypdf counts them: poppler refuses a document without pages.
    int pages(const QByteArray& pdf) {
        const QString path = written(pdf, QStringLiteral("document%1.pdf").arg(++documents));
        const QString count =
            QStringLiteral("import json, sys\nfrom pypdf import PdfReader\nprint(json.dumps({'pages': "
                           "len(PdfReader(sys.argv[1]).pages)}))");
        return readWithPython(count, {path}).object().value(QStringLiteral("pages")).toInt(-1);
    }
    // Whitespace runs made one blank and ligatures ("ﬃ") their letters, for finding texts
    // whatever the layout and the font.
    static QString flat(const QString& text) {
        return text.normalized(QString::NormalizationForm_KC).simplified();
    }

    int documents = 0;
};
