#pragma once

#include <memory>

class DataModel;
class ExportPluginCatalog;
class FormViewFactoryProtocoll;
class RecordsFilterModel;
class TeamMembersModel;

// What the export options forms work with: the data model, the one records filter the
// records and statistics screens share, the team's members (none: the member list stays
// empty), the installed export plug-ins (none: no plug-in is listed) and the element factory.
struct ExportFormServices {
    DataModel& model;
    RecordsFilterModel& recordsFilter;
    TeamMembersModel* members = nullptr;
    const ExportPluginCatalog* plugins = nullptr;
    std::shared_ptr<const FormViewFactoryProtocoll> viewFactory;
};
