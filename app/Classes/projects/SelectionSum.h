#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/model/rows/OutlineRow.h"

#include <QtCore/QList>
#include <QtCore/QString>

class LocalPreferences;

// The sum button of the projects list: the worked time (or revenue) of everything selected,
// each record counted once. Where an object and some of its descendants are selected, only
// the descendants count.
class SelectionSum {
public:
    struct Result {
        // Two or more selected rows, of any kind.
        bool shown = false;
        QString title;
    };

    explicit SelectionSum(const LocalPreferences& preferences);

    // `selectedRows` index `rows`; indexes outside it are ignored.
    Result compute(const QList<OutlineRow>& rows, const QList<qsizetype>& selectedRows,
                   const DataFilter& filter) const;

private:
    const LocalPreferences& m_preferences;
};
