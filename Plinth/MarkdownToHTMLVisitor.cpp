#include "Plinth/MarkdownToHTMLVisitor.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstring>
#include <mutex>

namespace {

QString literal(cmark_node* node) {
    return QString::fromUtf8(cmark_node_get_literal(node));
}

// The extensions' node kinds are registered at run time; their names identify them.
bool isKind(cmark_node* node, const char* kind) {
    return node && std::strcmp(cmark_node_get_type_string(node), kind) == 0;
}

QString quoted(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// The style of a cell in column `column` of a table whose delimiter row gave `alignments`.
QString alignmentStyle(cmark_node* table, int column) {
    if (!table)
        return {};
    const int columns = cmark_gfm_extensions_get_table_columns(table);
    const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(table);
    if (!alignments || column < 0 || column >= columns)
        return {};
    switch (alignments[column]) {
    case 'l':
        return QStringLiteral("text-align: left");
    case 'c':
        return QStringLiteral("text-align: center");
    case 'r':
        return QStringLiteral("text-align: right; white-space: nowrap;");
    default:
        return {};
    }
}

} // namespace

QString MarkdownToHTMLVisitor::visit(cmark_node* node) const {
    if (!node)
        return {};
    if (isKind(node, "table"))
        return visitTable(node);
    if (isKind(node, "table_header"))
        return QStringLiteral("<thead><tr>") + visitChildren(node) + QStringLiteral("</tr></thead>");
    if (isKind(node, "table_row"))
        return QStringLiteral("<tr>") + visitChildren(node) + QStringLiteral("</tr>");
    if (isKind(node, "table_cell"))
        return visitTableCell(node);
    if (isKind(node, "strikethrough"))
        return QStringLiteral("<del>") + visitChildren(node) + QStringLiteral("</del>");

    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_BLOCK_QUOTE:
        return QStringLiteral("<blockquote>") + visitChildren(node) + QStringLiteral("</blockquote>");
    case CMARK_NODE_CODE_BLOCK:
        return QStringLiteral("<code>") + literal(node) + QStringLiteral("</code>");
    case CMARK_NODE_HTML_BLOCK:
    case CMARK_NODE_HTML_INLINE:
    case CMARK_NODE_TEXT:
        return literal(node);
    case CMARK_NODE_HEADING: {
        const QString level = QString::number(cmark_node_get_heading_level(node));
        return QStringLiteral("<h") + level + QStringLiteral(">") + visitChildren(node) +
               QStringLiteral("</h") + level + QStringLiteral(">");
    }
    case CMARK_NODE_THEMATIC_BREAK:
        return {};
    case CMARK_NODE_PARAGRAPH:
        return QStringLiteral("<p>") + visitChildren(node) + QStringLiteral("</p>");
    case CMARK_NODE_LIST:
        if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST)
            return QStringLiteral("<ol>") + visitChildren(node) + QStringLiteral("</ol>");
        return QStringLiteral("<ul>") + visitChildren(node) + QStringLiteral("</ul>");
    case CMARK_NODE_ITEM:
        return QStringLiteral("<li>") + visitChildren(node) + QStringLiteral("</li>");
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK:
        return QStringLiteral("<br/>");
    case CMARK_NODE_CODE:
        return QStringLiteral("<code>") + literal(node) + QStringLiteral("</code>");
    case CMARK_NODE_EMPH:
        return QStringLiteral("<em>") + visitChildren(node) + QStringLiteral("</em>");
    case CMARK_NODE_STRONG:
        return QStringLiteral("<strong>") + visitChildren(node) + QStringLiteral("</strong>");
    case CMARK_NODE_LINK: {
        const char* url = cmark_node_get_url(node);
        const QString destination = url && *url ? QString::fromUtf8(url) : QStringLiteral("#");
        return QStringLiteral("<a href=") + quoted(destination) + QStringLiteral(">") + visitChildren(node) +
               QStringLiteral("</a>");
    }
    case CMARK_NODE_IMAGE: {
        const char* url = cmark_node_get_url(node);
        return QStringLiteral("<img src=") + quoted(url ? QString::fromUtf8(url) : QString()) +
               QStringLiteral(">");
    }
    default:
        return visitChildren(node);
    }
}

QString MarkdownToHTMLVisitor::visitChildren(cmark_node* node) const {
    QString html;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        html += visit(child);
    return html;
}

// The parser keeps every row as a child of the table, the header row first; the rows after
// it are written as one body part, which is there even when empty.
QString MarkdownToHTMLVisitor::visitTable(cmark_node* table) const {
    QString header;
    QString body;
    for (cmark_node* row = cmark_node_first_child(table); row; row = cmark_node_next(row)) {
        if (isKind(row, "table_header"))
            header += visit(row);
        else
            body += visit(row);
    }
    return QStringLiteral("<table>") + header + QStringLiteral("<tbody>") + body +
           QStringLiteral("</tbody></table>");
}

QString MarkdownToHTMLVisitor::visitTableCell(cmark_node* cell) const {
    int column = 0;
    for (cmark_node* sibling = cmark_node_previous(cell); sibling; sibling = cmark_node_previous(sibling))
        ++column;
    cmark_node* row = cmark_node_parent(cell);
    cmark_node* table = row ? cmark_node_parent(row) : nullptr;
    if (!isKind(table, "table"))
        table = nullptr;
    return QStringLiteral("<td style=") + quoted(alignmentStyle(table, column)) + QStringLiteral(">") +
           visitChildren(cell) + QStringLiteral("</td>");
}

QString MarkdownToHTMLVisitor::html(const QString& markdown) {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : {"table", "strikethrough", "tasklist", "autolink"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
    cmark_node* document = cmark_parser_finish(parser);
    const QString result = MarkdownToHTMLVisitor().visit(document);
    cmark_node_free(document);
    cmark_parser_free(parser);
    return result;
}
