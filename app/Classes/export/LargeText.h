#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Room for an export's text, which grows part by part to many megabytes.
namespace LargeText {

// Makes room for at least `needed` units in a block of its own, not the small one grown in
// place among the parts' memory, where it could neither be handed back nor grow again
// without a copy; at least half as much again as the text had, so that it is not copied
// on every part.
void reserve(QByteArray& text, qsizetype needed);
void reserve(QString& text, qsizetype needed);

} // namespace LargeText
