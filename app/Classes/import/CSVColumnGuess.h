#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>

// The fields a file's columns likely hold, for the CSV import dialog to start from: the
// names in the first row say what a column is, its values say which of the kinds of date
// and time it holds, and a column without a name is told by its values alone.
namespace CSVColumnGuess {

// What a text of a column reads as.
enum class Value { other, day, moment, timeOfDay };
using ValueReader = std::function<Value(const QString&)>;

// The field key a column's name stands for: a key as the export writes it, the field's
// title, or a common other word for it, in any case and spacing; "" for none.
QString keyNamed(const QString& name);
// Whether the first row names fields rather than holding a record.
bool firstRowNamesFields(const QList<QStringList>& rows, const ValueReader& read);
// One key per column of the first row, "" where nothing tells. With `headerRow` the first
// row gives names and the values are read below it.
QStringList keys(const QList<QStringList>& rows, bool headerRow, const ValueReader& read);

} // namespace CSVColumnGuess
