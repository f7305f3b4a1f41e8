#pragma once

#include "app/Classes/model/rows/RecordGroup.h"

#include <QtCore/QList>
#include <QtCore/QString>

class LocalPreferences;

// The records screen's sums: the floating totals button over the selected records (or all
// of the list's while none is selected), split by billing state while the billing column
// shows, and the window's subtitle with the time tracked against the time expected.
namespace RecordsTotals {

QString buttonTitle(const QList<RecordsListRow>& rows, const QList<int>& selectedRows,
                    const LocalPreferences& preferences);
// Always in time, whatever the money-or-time switch.
QString subtitle(const QList<RecordsListRow>& rows, const LocalPreferences& preferences);

} // namespace RecordsTotals
