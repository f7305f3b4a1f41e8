#pragma once

#include "PlinthWidgets/AttributedString.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

// Turns a short text with links "[text](url)", bold "**text**" or "__text__" and inline
// images "![](name)" into styled text. Not a Markdown parser: three patterns rewrite the
// text one after the other.
class MarkdownParser {
public:
    MarkdownParser(const QString& string, const QFont& font, const QColor& color,
                   const QTextCharFormat& defaultAttributes = {});

    // A new styled text from the source; every call starts from the source again.
    AttributedString parsedString();
    // Whether a parse met at least one link; never reset.
    bool linkMatchesFound() const { return m_linkMatchesFound; }

private:
    void rewriteLink(AttributedString& text, const class QRegularExpressionMatch& match);
    void rewriteBold(AttributedString& text, const QRegularExpressionMatch& match);
    void rewriteImage(AttributedString& text, const QRegularExpressionMatch& match);

    QString m_originalString;
    QFont m_font;
    QColor m_color;
    QTextCharFormat m_defaultAttributes;
    bool m_linkMatchesFound = false;
};
