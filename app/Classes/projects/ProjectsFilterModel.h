#pragma once

#include "app/Classes/model/entities/DataFilter.h"

#include "Plinth/EventProtocol.h"

#include <QtCore/QString>

class LocalPreferences;

// The user's choices that narrow the projects list: search text, project state and, for
// team members, the assigned objects only. Keeps no copy: the values live in the per-device
// preferences, so every model over the same preferences sees the same choices.
class ProjectsFilterModel : public EventProtocol {
public:
    enum class Event : quint64 {
        // Announced after every write, also of an unchanged value; no data.
        changed = 0,
    };

    explicit ProjectsFilterModel(LocalPreferences& preferences);

    QString searchTerm() const;
    void setSearchTerm(const QString& term);
    ProjectState projectState() const;
    void setProjectState(ProjectState state);
    AdminViewMode adminViewMode() const;
    void setAdminViewMode(AdminViewMode mode);

    // How many choices differ from the defaults (active, no search, every object): 0 to 3.
    int activeFilterCount() const;
    // Back to the defaults; observers see one `changed` per value and one more.
    void reset();
    // The filter of the projects list for the current choices.
    DataFilter filter() const;

private:
    LocalPreferences& m_preferences;
};
