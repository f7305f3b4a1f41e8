#include "app/Classes/scripting/intents/DeleteDataIntentHandler.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/shell/World.h"

using namespace Qt::StringLiterals;

QList<ParameterSpec> DeleteDataIntentHandler::parameterSpecs() {
    return {{u"categories"_s, ParameterKind::objectList},
            {u"projects"_s, ParameterKind::objectList},
            {u"tasks"_s, ParameterKind::objectList}};
}

void DeleteDataIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        QList<ManagedObject*> doomed;
        const auto add = [&](ManagedObject* object) {
            if (object && AccessRights::canDelete(object) && !doomed.contains(object))
                doomed.append(object);
        };
        if (parameters.listSize(u"tasks"_s) > 0) {
            for (const QString& identifier : parameters.identifiers(u"tasks"_s))
                add(fetchTask(identifier));
        } else if (parameters.listSize(u"projects"_s) > 0) {
            for (const QString& identifier : parameters.identifiers(u"projects"_s))
                add(fetchProject(identifier));
        } else {
            for (const QString& identifier : parameters.identifiers(u"categories"_s)) {
                ProjectCategory* category = fetchCategory(identifier);
                if (!category || !AccessRights::canDelete(category))
                    continue;
                for (Project* project : category->sortedProjects(DataFilter::unfiltered()))
                    add(project);
                add(category);
            }
        }
        const qsizetype count = doomed.size();
        // A sub-task whose parent goes too goes with the parent.
        QList<ManagedObject*> roots = doomed;
        roots.removeIf([&](ManagedObject* object) {
            const auto* task = dynamic_cast<ATask*>(object);
            return task && task->relatedTask() && doomed.contains(task->relatedTask());
        });
        model().deleteObjects(roots, true);
        saveAndReply(reply, [this, count] {
            model().performAction(DataModel::Event::projectsTasksChanged);
            return IntentResponse::success({{u"totalCount"_s, count}});
        });
    });
}

QStringList DeleteDataIntentHandler::optionParameters() const {
    return {u"categories"_s, u"projects"_s, u"tasks"_s};
}

void DeleteDataIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                             OptionsReply reply) {
    whenReady([this, parameter, parameters, reply] {
        const DataFilter& filter = DataFilter::unfiltered();
        if (parameter == u"categories"_s)
            reply(categoryOptions(filter));
        else if (parameter == u"projects"_s)
            reply(projectOptions(parameters.identifiers(u"categories"_s), filter));
        else
            reply(taskOptions(parameters.identifiers(u"projects"_s), filter));
    });
}
