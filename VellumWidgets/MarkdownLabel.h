#pragma once

#include <QtCore/QString>

class QLabel;

// The self-sizing read-only text of hint texts and check boxes: a wrapping label whose
// Markdown links are clickable and reported through the label's linkActivated.
namespace MarkdownLabel {

QLabel* make();
// The desktop's small font instead of its regular one.
void setSmallFont(QLabel* label, bool small);
void showPlain(QLabel* label, const QString& text);
// The foundation's small Markdown (links, bold, images) in the label's font and text colour.
// Answers whether the text holds a link.
bool showMarkdown(QLabel* label, const QString& text);

} // namespace MarkdownLabel
