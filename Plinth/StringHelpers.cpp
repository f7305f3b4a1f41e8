#include "Plinth/StringHelpers.h"

#include <QtCore/QStringList>
#include <QtCore/QTextBoundaryFinder>

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

QList<QStringView> graphemes(QStringView text) {
    QList<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

icu::UnicodeString toIcu(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Creating a transliterator parses its rules, and an instance is not meant to be
// shared between threads: one per thread, made on first use.
const icu::Transliterator* asciiTransliterator() {
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Any-Latin; Latin-ASCII;"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return transliterator.get();
}

QString filtered(QStringView text, bool keepEmoji) {
    QString result;
    result.reserve(text.size());
    for (QStringView character : graphemes(text)) {
        if (StringHelpers::isEmoji(character) == keepEmoji)
            result.append(character);
    }
    return result;
}

} // namespace

namespace StringHelpers {

QString sanitizedFileNameString(const QString& text) {
    static const QString forbidden = QStringLiteral("/\\?%*|\"<>");
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!forbidden.contains(c))
            result.append(c);
    }
    return result;
}

QString asciiSafe(const QString& text) {
    const icu::Transliterator* transliterator = asciiTransliterator();
    if (!transliterator)
        return {};
    icu::UnicodeString converted = toIcu(text);
    transliterator->transliterate(converted);
    QString result;
    for (QChar c : fromIcu(converted)) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            result.append(c);
    }
    return result;
}

QString separate(const QString& text, int every, const QString& separator) {
    Q_ASSERT(every >= 1);
    if (every < 1)
        return text;
    QString result;
    result.reserve(text.size() + text.size() / every * separator.size());
    const QList<QStringView> characters = graphemes(text);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (i > 0 && i % every == 0)
            result.append(separator);
        result.append(characters[i]);
    }
    return result;
}

Halves splitInHalf(const QString& text, const QString& separator) {
    const QStringList parts = text.split(separator);
    const qsizetype half = parts.size() / 2;
    return {parts.mid(0, half).join(separator), parts.mid(half).join(separator)};
}

QString trunc(const QString& text, int length, const QString& trailing) {
    const QList<QStringView> characters = graphemes(text);
    if (characters.size() <= length)
        return text;
    QString result;
    for (qsizetype i = 0; i < length; ++i)
        result.append(characters[i]);
    return result + trailing;
}

QString capitalizingFirstLetter(const QString& text) {
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype firstEnd = finder.toNextBoundary();
    icu::UnicodeString first = toIcu(QStringView(text).left(firstEnd));
    // Title case, not upper case: a sharp s becomes "Ss", a "ǆ" becomes "ǅ".
    first.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_NO_BREAK_ADJUSTMENT);
    return fromIcu(first) + text.mid(firstEnd);
}

void capitalizeFirstLetter(QString& text) {
    text = capitalizingFirstLetter(text);
}

bool isDigit(QStringView character) {
    return QStringView(u"0").compare(character) <= 0 && character.compare(QStringView(u"9")) <= 0;
}

bool isEmoji(QStringView character) {
    if (character.isEmpty())
        return false;
    char32_t first = character.front().unicode();
    if (character.size() > 1 && QChar::isSurrogate(first))
        first = QChar::surrogateToUcs4(character[0], character[1]);
    return u_hasBinaryProperty(UChar32(first), UCHAR_EMOJI) && !isDigit(character);
}

bool isNotEmoji(QStringView character) {
    return !isEmoji(character);
}

QString removingEmoji(QStringView text) {
    return filtered(text, false);
}

QString emojis(QStringView text) {
    return filtered(text, true);
}

} // namespace StringHelpers
