#include "VellumWidgets/MarkdownLabel.h"

#include "PlinthWidgets/MarkdownParser.h"
#include "PlinthWidgets/TextStyleFont.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

QLabel* MarkdownLabel::make() {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

void MarkdownLabel::setSmallFont(QLabel* label, bool small) {
    label->setFont(small ? TextStyleFont::fontWithSize(TextStyle::footnote, QFont::Normal, 1.0)
                         : QApplication::font());
}

void MarkdownLabel::showPlain(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

bool MarkdownLabel::showMarkdown(QLabel* label, const QString& text) {
    MarkdownParser parser(text, label->font(), label->palette().color(QPalette::WindowText));
    const QString html = parser.parsedString().toHtml();
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    return parser.linkMatchesFound();
}
