#include "app/Classes/scripting/objects/SelectedObject.h"

#include "app/Classes/controls/RecordDisplayTexts.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/MainWindow.h"

using namespace Qt::StringLiterals;

std::optional<SelectedObject> SelectedObject::in(const AppDelegate& delegate) {
    const MainWindow* window = delegate.window();
    const auto* sidebar =
        window ? dynamic_cast<const SidebarViewController*>(window->contentViewController().get()) : nullptr;
    if (!sidebar)
        return std::nullopt;
    ScreenViewController* screen = sidebar->mainViewController().get();
    if (const auto* projects = dynamic_cast<const ProjectsViewController*>(screen)) {
        const AData* object = projects->dataAt(projects->selectedRow());
        if (!object)
            return std::nullopt;
        return SelectedObject{u"velt://projects/"_s + object->uniqueID(), object->name()};
    }
    if (const auto* records = dynamic_cast<const RecordsViewController*>(screen)) {
        const ATaskRecord* record = records->recordAt(records->selectedRow());
        if (!record)
            return std::nullopt;
        const ATask* task = record->relatedTask();
        return SelectedObject{u"velt://time_entry/"_s + record->uniqueID(),
                              task ? task->fullTitle() + u' ' + RecordDisplayTexts::timeStartText(*record) +
                                         u" - "_s + RecordDisplayTexts::timeEndText(*record)
                                   : QString()};
    }
    return std::nullopt;
}
