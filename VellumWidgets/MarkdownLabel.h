#pragma once

#include <QtCore/QString>
#include <QtCore/Qt>

class QLabel;

// The self-sizing read-only text of hint texts and check boxes: a wrapping label whose
// Markdown links are clickable and reported through the label's linkActivated.
namespace MarkdownLabel {

QLabel* make();
// The desktop's small font instead of its regular one.
void setSmallFont(QLabel* label, bool small);
// `alignment` as the leading and trailing edges of the label's direction, whatever the
// direction of the text's own letters: a wrapping label lays its lines out by those, which
// would start Latin text at the left of a right-to-left window.
void setAlignment(QLabel* label, Qt::Alignment alignment);
void showPlain(QLabel* label, const QString& text);
// The foundation's small Markdown (links, bold, images) in the label's font and text colour.
// Answers whether the text holds a link.
bool showMarkdown(QLabel* label, const QString& text);

} // namespace MarkdownLabel
