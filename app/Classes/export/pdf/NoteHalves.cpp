#include "app/Classes/export/pdf/NoteHalves.h"

#include <QtCore/QList>
#include <QtCore/QTextBoundaryFinder>

std::optional<StringHelpers::Halves> noteHalves(const QString& text) {
    for (const QString& separator : {QStringLiteral(" "), QStringLiteral("\n")}) {
        const StringHelpers::Halves halves = StringHelpers::splitInHalf(text, separator);
        if (!halves.firstHalf.isEmpty() && !halves.secondHalf.isEmpty())
            return halves;
    }
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        boundaries.append(at);
    if (boundaries.isEmpty())
        return std::nullopt;
    const qsizetype cut = boundaries[boundaries.size() / 2];
    return StringHelpers::Halves{text.left(cut), text.mid(cut)};
}
