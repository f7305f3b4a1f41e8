#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// What an import left out for one reason: how many, and the first of them by the name the
// file gives them (a row number, an identifier), so that the user can find them there.
struct ImportLeftOut {
    // Names beyond these are counted only: a notification shows a few lines.
    static constexpr qsizetype shownNames = 10;

    qsizetype count = 0;
    QStringList names;

    void add(const QString& name);
    // The text of `key` for the count (localizedCount) with the count as %1 and the names as
    // %2; empty when nothing was left out.
    QString text(const QString& key) const;
};

// How the user learns the end of an import: a notification a moment after it ended, with
// what it stored and, line by line, what it left out and why.
namespace ImportReport {

// `leftOut` holds the texts of `ImportLeftOut::text`; the empty ones are passed over.
void announce(const QString& title, qsizetype imported, const QStringList& leftOut);
// The notification's text in one: what was stored, then line by line what was left out.
QString summary(qsizetype imported, const QStringList& leftOut);

} // namespace ImportReport
