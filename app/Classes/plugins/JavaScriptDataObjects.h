#pragma once

#include "app/Classes/plugins/JavaScriptBridgeObject.h"

class AData;
class FixedRateSubTask;
class FixedRateTask;
class MileageTask;
class Project;
class ProjectCategory;
class TimedSubTask;
class TimedTask;

// What the script objects of categories, projects and tasks share: the values of the stored
// object, each read and written as scripts see it. Numbers read 0 and texts null when the
// store holds nothing; a null written clears the value. Each class publishes only the
// properties of its kind.
class JavaScriptDataObject : public JavaScriptBridgeObject {
    Q_OBJECT
public:
    QVariant id() const { return uniqueID(); }
    void setId(const QVariant& identifier) { setUniqueID(identifier); }
    QVariant name() const;
    void setName(const QVariant& name);
    bool isCompleted() const;
    void setIsCompleted(bool completed);
    // True when the store holds nothing.
    bool billable() const;
    void setBillable(bool billable);
    QVariant hourlyRate() const { return number(QStringLiteral("hourlyRate")); }
    void setHourlyRate(const QVariant& rate) { setNumber(QStringLiteral("hourlyRate"), rate); }
    QVariant roundingMethod() const { return number(QStringLiteral("roundingMethod")); }
    void setRoundingMethod(const QVariant& method) { setInteger(QStringLiteral("roundingMethod"), method); }
    QVariant roundingMinutes() const { return number(QStringLiteral("roundingMinutes")); }
    // The whole minutes, at least 1.
    void setRoundingMinutes(const QVariant& minutes);
    QVariant plannedBudget() const { return number(QStringLiteral("plannedBudget")); }
    void setPlannedBudget(const QVariant& budget) { setNumber(QStringLiteral("plannedBudget"), budget); }
    QVariant plannedDuration() const { return number(QStringLiteral("plannedDuration")); }
    void setPlannedDuration(const QVariant& seconds) {
        setNumber(QStringLiteral("plannedDuration"), seconds);
    }
    QVariant startDate() const { return date(QStringLiteral("startDate")); }
    void setStartDate(const QVariant& date) { setDate(QStringLiteral("startDate"), date); }
    QVariant dueDate() const { return date(QStringLiteral("dueDate")); }
    void setDueDate(const QVariant& date) { setDate(QStringLiteral("dueDate"), date); }
    // 0xRRGGBB.
    QVariant color() const { return number(QStringLiteral("color")); }
    void setColor(const QVariant& color) { setInteger(QStringLiteral("color"), color); }

    Q_INVOKABLE void delete_() { deleteObject(); }

protected:
    using JavaScriptBridgeObject::JavaScriptBridgeObject;

    QVariant number(const QString& key) const;
    void setNumber(const QString& key, const QVariant& number);
    void setInteger(const QString& key, const QVariant& number);
    // Null when the store holds none.
    QVariant date(const QString& key) const;
    // A date after the start of 1970 (UTC) is stored; anything else clears the value.
    void setDate(const QString& key, const QVariant& date);
    QVariant text(const QString& key) const;
    void setText(const QString& key, const QVariant& text);
};

// "Category".
class JavaScriptCategory : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(QVariant color READ color WRITE setColor)
public:
    using Entity = ProjectCategory;
    JavaScriptCategory(DataModel& model, ProjectCategory* category);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);
};

// "Project".
class JavaScriptProject : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(QVariant color READ color WRITE setColor)
    Q_PROPERTY(QVariant defaultHourlyRate READ defaultHourlyRate WRITE setDefaultHourlyRate)
    Q_PROPERTY(QVariant roundingMethod READ roundingMethod WRITE setRoundingMethod)
    Q_PROPERTY(QVariant roundingMinutes READ roundingMinutes WRITE setRoundingMinutes)
    Q_PROPERTY(QVariant plannedBudget READ plannedBudget WRITE setPlannedBudget)
    Q_PROPERTY(QVariant plannedDuration READ plannedDuration WRITE setPlannedDuration)
    Q_PROPERTY(QVariant trackingMode READ trackingMode WRITE setTrackingMode)
    Q_PROPERTY(QVariant startDate READ startDate WRITE setStartDate)
    Q_PROPERTY(QVariant dueDate READ dueDate WRITE setDueDate)
    Q_PROPERTY(QObject* category READ category WRITE setCategory)
public:
    using Entity = Project;
    JavaScriptProject(DataModel& model, Project* project);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    QVariant defaultHourlyRate() const { return number(QStringLiteral("defaultHourlyRate")); }
    void setDefaultHourlyRate(const QVariant& rate) { setNumber(QStringLiteral("defaultHourlyRate"), rate); }
    QVariant trackingMode() const { return number(QStringLiteral("trackingMode")); }
    void setTrackingMode(const QVariant& mode) { setInteger(QStringLiteral("trackingMode"), mode); }
    QObject* category() const;
    void setCategory(QObject* category);
};

// "TimedTask"; also wraps timed sub-tasks found through it.
class JavaScriptTimedTask : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(bool billable READ billable WRITE setBillable)
    Q_PROPERTY(QVariant hourlyRate READ hourlyRate WRITE setHourlyRate)
    Q_PROPERTY(QVariant roundingMethod READ roundingMethod WRITE setRoundingMethod)
    Q_PROPERTY(QVariant roundingMinutes READ roundingMinutes WRITE setRoundingMinutes)
    Q_PROPERTY(QVariant plannedBudget READ plannedBudget WRITE setPlannedBudget)
    Q_PROPERTY(QVariant plannedDuration READ plannedDuration WRITE setPlannedDuration)
    Q_PROPERTY(QVariant startDate READ startDate WRITE setStartDate)
    Q_PROPERTY(QVariant dueDate READ dueDate WRITE setDueDate)
    Q_PROPERTY(QObject* project READ project WRITE setProject)
public:
    using Entity = TimedTask;
    JavaScriptTimedTask(DataModel& model, TimedTask* task);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    QObject* project() const;
    void setProject(QObject* project);
};

// "TimedSubtask".
class JavaScriptTimedSubtask : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(bool billable READ billable WRITE setBillable)
    Q_PROPERTY(QVariant hourlyRate READ hourlyRate WRITE setHourlyRate)
    Q_PROPERTY(QVariant plannedBudget READ plannedBudget WRITE setPlannedBudget)
    Q_PROPERTY(QVariant plannedDuration READ plannedDuration WRITE setPlannedDuration)
    Q_PROPERTY(QVariant startDate READ startDate WRITE setStartDate)
    Q_PROPERTY(QVariant dueDate READ dueDate WRITE setDueDate)
    Q_PROPERTY(QObject* parentTask READ parentTask WRITE setParentTask)
public:
    using Entity = TimedSubTask;
    JavaScriptTimedSubtask(DataModel& model, TimedSubTask* task);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    // A "TimedTask" when the parent is a timed task, else null.
    QObject* parentTask() const;
    void setParentTask(QObject* task);
};

// "MileageTask".
class JavaScriptMileageTask : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(bool billable READ billable WRITE setBillable)
    Q_PROPERTY(QVariant kilometerRate READ kilometerRate WRITE setKilometerRate)
    Q_PROPERTY(QVariant plannedBudget READ plannedBudget WRITE setPlannedBudget)
    Q_PROPERTY(QObject* project READ project WRITE setProject)
public:
    using Entity = MileageTask;
    JavaScriptMileageTask(DataModel& model, MileageTask* task);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    QVariant kilometerRate() const { return number(QStringLiteral("kilometerRate")); }
    void setKilometerRate(const QVariant& rate) { setNumber(QStringLiteral("kilometerRate"), rate); }
    QObject* project() const;
    void setProject(QObject* project);
};

// "ExpenseGroup"; also wraps expenses found through it.
class JavaScriptFixedRateTask : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(bool billable READ billable WRITE setBillable)
    Q_PROPERTY(QVariant plannedBudget READ plannedBudget WRITE setPlannedBudget)
    Q_PROPERTY(QObject* project READ project WRITE setProject)
public:
    using Entity = FixedRateTask;
    JavaScriptFixedRateTask(DataModel& model, FixedRateTask* task);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    QObject* project() const;
    void setProject(QObject* project);
};

// "Expense": made with one record, which carries the expense's user.
class JavaScriptFixedRateSubtask : public JavaScriptDataObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted)
    Q_PROPERTY(QVariant note READ note WRITE setNote)
    Q_PROPERTY(bool billable READ billable WRITE setBillable)
    Q_PROPERTY(QVariant quantity READ quantity WRITE setQuantity)
    Q_PROPERTY(QVariant price READ price WRITE setPrice)
    Q_PROPERTY(QVariant purchaseDate READ dueDate WRITE setDueDate)
    Q_PROPERTY(QVariant userID READ userID WRITE setUserID)
    Q_PROPERTY(QObject* group READ group WRITE setGroup)
public:
    using Entity = FixedRateSubTask;
    JavaScriptFixedRateSubtask(DataModel& model, FixedRateSubTask* item);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    QVariant note() const { return text(QStringLiteral("note")); }
    void setNote(const QVariant& note) { setText(QStringLiteral("note"), note); }
    QVariant quantity() const { return number(QStringLiteral("quantity")); }
    void setQuantity(const QVariant& quantity) { setNumber(QStringLiteral("quantity"), quantity); }
    QVariant price() const { return number(QStringLiteral("fixedRate")); }
    void setPrice(const QVariant& price) { setNumber(QStringLiteral("fixedRate"), price); }
    // The user of the earliest record; empty without one.
    QVariant userID() const;
    void setUserID(const QVariant& userID);
    // An "ExpenseGroup" when the parent is a fixed-rate task, else null.
    QObject* group() const;
    void setGroup(QObject* group);
};
