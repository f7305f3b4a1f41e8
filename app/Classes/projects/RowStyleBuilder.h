#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/projects/RowFigureBuilder.h"
#include "app/Classes/projects/RowStyle.h"

#include <optional>

class AData;
class ATask;
class LocalPreferences;
class Project;
class ProjectCategory;
struct ExpandCellData;

// Decides how a row of the projects outline looks: colours, indentation, the left button,
// the icons beside the texts, the hatching of archived rows, the texts and the ring. Reads
// the object, its totals and the per-device settings afresh on every call; changes no data.
class RowStyleBuilder {
public:
    explicit RowStyleBuilder(const LocalPreferences& preferences);

    // A category, project, task or sub-task; none for any other object. `categoryTotal` is
    // the figure of every listed category together, the 100 % of a category's ring; `categories`
    // may hold each one's.
    std::optional<RowStyle> style(AData* object, const DataFilter& filter, double categoryTotal,
                                  const CategoryFigures& categories = {}) const;
    // The row that groups the completed tasks of a project or the completed sub-tasks of a task.
    RowStyle expandStyle(const ExpandCellData& row, const DataFilter& filter) const;

private:
    RowStyle categoryStyle(ProjectCategory* category, const DataFilter& filter, double categoryTotal) const;
    RowStyle projectStyle(Project* project, const DataFilter& filter,
                          const CategoryFigures& categories) const;
    RowStyle taskStyle(ATask* task, const DataFilter& filter) const;

    const LocalPreferences& m_preferences;
};
