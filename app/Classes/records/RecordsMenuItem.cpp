#include "app/Classes/records/RecordsMenuItem.h"

#include "Plinth/Localization.h"

namespace {

// By tag.
constexpr const char* kTitleKeys[kRecordsMenuItemCount] = {
    "RecordsAddRecord",
    "",
    "RecordsEditRecord",
    "RecordsDuplicateRecord",
    "RecordsDeleteRecord",
    "",
    "RecordsBilled",
    "RecordsPaid",
    "",
    "RecordsManagedByGrandTotal",
};

} // namespace

std::optional<RecordsMenuItem> recordsMenuItemFromTag(int tag) {
    if (tag < 0 || tag >= kRecordsMenuItemCount)
        return std::nullopt;
    return RecordsMenuItem(tag);
}

bool isSeparator(RecordsMenuItem item) {
    return titleKey(item).isEmpty();
}

QString titleKey(RecordsMenuItem item) {
    return QLatin1String(kTitleKeys[int(item)]);
}

QString title(RecordsMenuItem item) {
    return isSeparator(item) ? QString() : localized(titleKey(item));
}
