#include "VellumWidgets/MarkdownLabel.h"

#include "PlinthWidgets/MarkdownParser.h"
#include "PlinthWidgets/TextStyleFont.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

// The alignment as the caller gave it, before it was turned into the label's absolute one.
constexpr const char* kLeadingAlignment = "veltLeadingAlignment";

void applyAlignment(QLabel* label) {
    Qt::Alignment alignment(label->property(kLeadingAlignment).toInt());
    if (label->layoutDirection() == Qt::RightToLeft && !(alignment & Qt::AlignAbsolute)) {
        const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        if (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)
            alignment = (alignment & ~Qt::AlignHorizontal_Mask) |
                        (horizontal == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    }
    label->setAlignment(alignment);
}

} // namespace

QLabel* MarkdownLabel::make() {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(false);
    setAlignment(label, Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

void MarkdownLabel::setSmallFont(QLabel* label, bool small) {
    label->setFont(small ? TextStyleFont::fontWithSize(TextStyle::footnote, QFont::Normal, 1.0)
                         : QApplication::font());
}

void MarkdownLabel::setAlignment(QLabel* label, Qt::Alignment alignment) {
    label->setProperty(kLeadingAlignment, int(alignment));
    applyAlignment(label);
}

void MarkdownLabel::showPlain(QLabel* label, const QString& text) {
    // The label may have taken another direction from the window it was placed in since.
    applyAlignment(label);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

bool MarkdownLabel::showMarkdown(QLabel* label, const QString& text) {
    MarkdownParser parser(text, label->font(), label->palette().color(QPalette::WindowText));
    const QString html = parser.parsedString().toHtml();
    applyAlignment(label);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    return parser.linkMatchesFound();
}
