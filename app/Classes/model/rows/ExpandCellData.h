#pragma once

class AData;

// The row of the projects outline that groups the completed tasks of a project (or the
// completed sub-tasks of a task), with what they add up to. Two are equal when they group
// the children of the same object.
struct ExpandCellData {
    explicit ExpandCellData(AData* data) : data(data) {}

    AData* data;
    int totalTasks = 0;
    // Rounded seconds spent.
    double totalTime = 0;
    double totalCosts = 0;

    bool operator==(const ExpandCellData& other) const { return data == other.data; }
};
