#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The HTML pages the export preview shows for exports that are not PDF documents: the page
// templates of the application's resources with the content in place of "##PLACEHOLDER##".
// Nothing in the content becomes markup of its own: no script, no remote load.
class ExportPreviewPage {
public:
    // `text` shown as it is, every character escaped.
    static QByteArray plainText(const QString& text);
    // A plug-in's GitHub-flavoured Markdown, with its raw HTML and unsafe links left out.
    static QByteArray markdown(const QString& markdown);

private:
    static QByteArray page(const QString& templateName, const QString& content);
};
