#include "app/Classes/export/ExportPreviewPage.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include "Plinth/Localization.h"

#include <QtCore/QFile>

#include <cstdlib>
#include <mutex>

namespace {

const QString kPlaceholder = QStringLiteral("##PLACEHOLDER##");

// A template that cannot be read counts as an empty text.
QString readTemplate(const QString& name) {
    QFile file(QStringLiteral(":/Velt3/") + name + QStringLiteral(".html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QByteArray ExportPreviewPage::plainText(const QString& text) {
    // Where the lines shown end: after the line break that ends the last of them.
    qsizetype shown = 0;
    for (qsizetype line = 0; line < maximumTextLines && shown < text.size(); ++line) {
        const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), shown);
        shown = lineBreak < 0 ? text.size() : lineBreak + 1;
    }
    QString content = text.left(shown).toHtmlEscaped();
    if (shown < text.size()) {
        const QStringView rest = QStringView(text).mid(shown);
        const qsizetype moreLines =
            rest.count(QLatin1Char('\n')) + (rest.endsWith(QLatin1Char('\n')) ? 0 : 1);
        content += QStringLiteral("\n<em>") +
                   localized(QStringLiteral("ExportPreviewMoreLines"))
                       .arg(maximumTextLines)
                       .arg(moreLines)
                       .toHtmlEscaped() +
                   QStringLiteral("</em>");
    }
    return page(QStringLiteral("PlainTextTemplate"), content);
}

QByteArray ExportPreviewPage::markdown(const QString& markdown) {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    // The default options leave raw HTML out and drop links to scripts and local files.
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "tasklist", "autolink"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
    cmark_node* document = cmark_parser_finish(parser);
    char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    const QString body = QString::fromUtf8(html);
    std::free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);
    return page(QStringLiteral("MarkdownTemplate"), body);
}

QByteArray ExportPreviewPage::page(const QString& templateName, const QString& content) {
    QString html = readTemplate(templateName);
    html.replace(kPlaceholder, content);
    return html.toUtf8();
}
