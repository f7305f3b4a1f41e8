#pragma once

#include <QtCore/QString>

struct cmark_node;

// Writes a parsed GitHub-flavoured Markdown tree as a minimal HTML fragment: one fixed tag per
// node kind, no attributes beyond link targets, image sources and cell alignment, and no
// escaping. The visitor holds no state.
class MarkdownToHTMLVisitor {
public:
    // The HTML for `node` and everything below it.
    QString visit(cmark_node* node) const;

    // Parses `markdown` as one document with the table, strikethrough, task-list and autolink
    // extensions and no parser options, and answers the HTML of its top-level blocks.
    static QString html(const QString& markdown);

private:
    QString visitChildren(cmark_node* node) const;
    QString visitTable(cmark_node* table) const;
    QString visitTableCell(cmark_node* cell) const;
};
