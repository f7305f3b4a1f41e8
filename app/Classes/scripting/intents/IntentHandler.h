#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/scripting/intents/IntentParameters.h"
#include "app/Classes/scripting/intents/SiriObjects.h"
#include "app/Classes/scripting/intents/SiriValues.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

class AData;
class ATask;
class ATaskRecord;
class DataModel;
class ManagedObject;
class ObjectContext;
class Project;
class ProjectCategory;
class World;

// What an intent answers: its code and the values of its response (a "message" says why a
// request failed).
struct IntentResponse {
    int code = IntentCode::unspecified;
    QVariantMap values;

    static IntentResponse success(QVariantMap values = {});
    static IntentResponse failure(const QString& message, int code = IntentCode::failure);
};

// The outcome of resolving one parameter: "success" with the value, "needsValue" or
// "notRequired".
struct IntentResolution {
    QString result;
    QVariant value;

    static IntentResolution success(const QVariant& value) { return {QStringLiteral("success"), value}; }
    static IntentResolution needsValue() { return {QStringLiteral("needsValue"), {}}; }
    static IntentResolution notRequired() { return {QStringLiteral("notRequired"), {}}; }
};

// The base of every intent's handler: one object per request. Work that needs the data
// waits for the world to load its store and refresh the team members, sends the usage
// event and then runs on the main thread, holding the handler weakly: a handler dropped
// meanwhile (its caller left) does nothing and answers nothing. A handler that changes
// data answers once the store has saved, and answers a failed save as a failure.
class IntentHandler : public std::enable_shared_from_this<IntentHandler> {
public:
    using Reply = std::function<void(const IntentResponse& response)>;
    using ResolveReply = std::function<void(const IntentResolution& resolution)>;
    using OptionsReply = std::function<void(const QVariantList& options)>;

    // `parameters` are those the intent takes, from its entry in the intent map.
    IntentHandler(World& world, QList<ParameterSpec> parameters);
    virtual ~IntentHandler();

    // The intent's name ("StartTimer"), also that of its usage event.
    virtual QString name() const = 0;
    const QList<ParameterSpec>& parameters() const { return m_parameters; }
    virtual void handle(const IntentParameters& parameters, Reply reply) = 0;
    // By the parameter's rule; handlers override it for what needs the data.
    virtual void resolve(const QString& parameter, const IntentParameters& parameters, ResolveReply reply);
    // The parameters that offer options, and the options.
    virtual QStringList optionParameters() const { return {}; }
    virtual void provideOptions(const QString& parameter, const IntentParameters& parameters,
                                OptionsReply reply);

    // Live objects only: not deleted, no placeholder (revision below 0), and for tasks and
    // records a live task, parent and project.
    static bool isLive(const AData* object);
    static bool isLive(const ATaskRecord* record);
    // Why a record may not run from `start` to `end`, for every way in from outside; empty when
    // it may. A record without an end runs.
    static QString recordTimesError(const std::optional<QDateTime>& start,
                                    const std::optional<QDateTime>& end);

protected:
    World& world() const { return m_world; }
    DataModel& model() const;
    ObjectContext& context() const;
    // Runs `body` once the world is prepared, unless the handler is gone by then.
    void whenReady(std::function<void()> body);
    // Saves what the handler changed; `then` learns whether it reached the store. Not called
    // once the handler is gone.
    void save(std::function<void(bool saved)> then);
    // Saves, then answers `response`, or a failure when the save failed. `response` runs only
    // after a save that succeeded, so it is also where the change is announced.
    void saveAndReply(Reply reply, std::function<IntentResponse()> response);

    SiriObjects siri() const;
    // Live objects only: not deleted, no placeholder (revision below 0), and for tasks and
    // records a live task, parent and project.
    ProjectCategory* fetchCategory(const QString& identifier) const;
    Project* fetchProject(const QString& identifier) const;
    ATask* fetchTask(const QString& identifier) const;
    ATaskRecord* fetchRecord(const QString& identifier) const;
    // The object named by an object parameter.
    ProjectCategory* category(const IntentParameters& parameters, const QString& name) const;
    Project* project(const IntentParameters& parameters, const QString& name) const;
    ATask* task(const IntentParameters& parameters, const QString& name) const;
    ATaskRecord* record(const IntentParameters& parameters, const QString& name) const;
    // The object named by an identifier parameter when it holds a text, else by the object
    // parameter; an identifier that names nothing finds nothing.
    ATask* taskByIDOrObject(const IntentParameters& parameters, const QString& idName,
                            const QString& objectName) const;
    Project* projectByIDOrObject(const IntentParameters& parameters, const QString& idName,
                                 const QString& objectName) const;
    ProjectCategory* categoryByIDOrObject(const IntentParameters& parameters, const QString& idName,
                                          const QString& objectName) const;
    ATaskRecord* recordByIDOrObject(const IntentParameters& parameters, const QString& idName,
                                    const QString& objectName) const;

    QVariantList categoryOptions(const DataFilter& filter) const;
    QVariantList projectOptions(const QStringList& categoryIDs, const DataFilter& filter) const;
    // Each task followed by its sub-tasks, unless they are left out.
    QVariantList taskOptions(const QStringList& projectIDs, const DataFilter& filter,
                             bool withSubtasks = true) const;
    // Resolves a project parameter from the task parameter: the task's project (its parent's
    // first), `missing` when the task or its project is not found.
    void resolveProjectOfTask(const IntentParameters& parameters, IntentResolution missing,
                              ResolveReply reply);
    // A filter with the usual fields set as the option lists want them.
    static DataFilter optionFilter(ProjectState state, bool hideCompletedTasks,
                                   TaskType taskType = TaskType::all);

private:
    World& m_world;
    QList<ParameterSpec> m_parameters;
};
