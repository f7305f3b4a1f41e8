#pragma once

#include <optional>

// What the main window shows, or the window or popover that a navigation opens. The raw
// values are also the tags of the toolbar segments and of the menu items that open them.
enum class MainScreen : int {
    projects = 0,
    records = 1,
    statistics = 2,
    loading = 3,
    importData = 4,
    exportData = 5,
    preferences = 6,
    team = 7,
    teamCreate = 8,
    login = 10,
    logout = 11,
};

// None for a raw value that is no screen (9, or a tag of something else).
inline std::optional<MainScreen> mainScreenFromRaw(int raw) {
    if (raw < 0 || raw > 11 || raw == 9)
        return std::nullopt;
    return static_cast<MainScreen>(raw);
}
