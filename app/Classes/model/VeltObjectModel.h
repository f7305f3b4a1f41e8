#pragma once

#include <memory>

class ObjectModel;

// The program's object model: categories, projects, the task kinds, the record kinds and
// the synced preferences, with their attributes, relationships and delete rules.
std::shared_ptr<ObjectModel> makeVeltObjectModel();
