#pragma once

// Which team objects an administrator sees: all of them, or only those assigned to them.
enum class AdminViewMode : int {
    all = 0,
    assigned = 1,
};
