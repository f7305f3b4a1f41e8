#pragma once

#include <QtCore/QString>

#include <optional>

// The entries of the records screen's context menu and the kinds of record action, named by
// the tags of their items.
enum class RecordsMenuItem : int {
    add = 0,
    separator1 = 1,
    edit = 2,
    duplicate = 3,
    deleteItem = 4,
    separator2 = 5,
    billed = 6,
    paid = 7,
    separator3 = 8,
    grandTotal = 9,
};

constexpr int kRecordsMenuItemCount = 10;

// None for a tag outside 0-9.
std::optional<RecordsMenuItem> recordsMenuItemFromTag(int tag);
bool isSeparator(RecordsMenuItem item);
// The localisation key of the item's title; empty for separators.
QString titleKey(RecordsMenuItem item);
// The localised title; empty for separators.
QString title(RecordsMenuItem item);
