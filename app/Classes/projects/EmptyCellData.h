#pragma once

// The placeholder row of an outline list that has nothing to show (no projects, no tasks).
struct EmptyCellData {};
