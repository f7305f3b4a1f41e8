#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The HTML pages the export preview shows for exports that are not PDF documents: the page
// templates of the application's resources with the content in place of "##PLACEHOLDER##".
// Nothing in the content becomes markup of its own: no script, no remote load.
class ExportPreviewPage {
public:
    // The most lines of a text the preview shows: a page of a year's records would keep the
    // window waiting while it loads.
    static constexpr qsizetype maximumTextLines = 1000;

    // `text` shown as it is, every character escaped: its first `maximumTextLines` lines,
    // then a note that the file holds more.
    static QByteArray plainText(const QString& text);
    // A plug-in's GitHub-flavoured Markdown, with its raw HTML and unsafe links left out.
    static QByteArray markdown(const QString& markdown);

private:
    static QByteArray page(const QString& templateName, const QString& content);
};
