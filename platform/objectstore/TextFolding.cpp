#include "platform/objectstore/TextFolding.h"

#include <algorithm>

namespace TextFolding {

QString fold(const QString& text, int options) {
    // Plain ASCII has no marks to drop and folds to lower case: a search matches every
    // name of the outline against its term, and most names are plain.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return options & caseInsensitive ? text.toLower() : text;
    QString result = text;
    if (options & diacriticInsensitive) {
        const QString decomposed = result.normalized(QString::NormalizationForm_D);
        result.clear();
        result.reserve(decomposed.size());
        for (const QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                result.append(c);
        }
        result = result.normalized(QString::NormalizationForm_C);
    }
    if (options & caseInsensitive)
        result = result.toCaseFolded();
    return result;
}

} // namespace TextFolding
