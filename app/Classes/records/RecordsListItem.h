#pragma once

#include "app/Classes/model/rows/RecordGroup.h"

#include <QtCore/QMetaType>

// A row of the records list as the table's diff sees it: a group header is the same row as
// long as its key is, whatever object a rebuild made for it (two days a year apart share
// their title, never their key); the other rows compare by what they are.
struct RecordsListItem {
    RecordsListRow row;

    bool operator==(const RecordsListItem& other) const {
        const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&row);
        const auto* otherGroup = std::get_if<std::shared_ptr<RecordGroup>>(&other.row);
        if (group || otherGroup)
            return group && otherGroup && *group && *otherGroup && (*group)->key == (*otherGroup)->key;
        return row == other.row;
    }
};

Q_DECLARE_METATYPE(RecordsListItem)
