#include "app/Classes/model/VeltObjectModel.h"

#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "platform/objectstore/ObjectModel.h"
#include "Plinth/Logger.h"

std::shared_ptr<ObjectModel> makeVeltObjectModel() {
    using Type = AttributeType;
    auto model = std::make_shared<ObjectModel>(QStringLiteral("Velt3_8"), 8);

    model->addEntity<AData>()
        .setAbstract(true)
        .setTableName(QStringLiteral("adata"))
        .attribute(QStringLiteral("uniqueID"), Type::string)
        .attribute(QStringLiteral("name"), Type::string)
        .attribute(QStringLiteral("note"), Type::string)
        .attribute(QStringLiteral("createdDate"), Type::date)
        .attribute(QStringLiteral("startDate"), Type::date)
        .attribute(QStringLiteral("dueDate"), Type::date)
        .attribute(QStringLiteral("completedDate"), Type::date)
        .attribute(QStringLiteral("sortIndex"), Type::integer)
        .attribute(QStringLiteral("opened"), Type::boolean)
        .attribute(QStringLiteral("hideCompleted"), Type::boolean)
        .attribute(QStringLiteral("plannedDuration"), Type::real)
        .attribute(QStringLiteral("plannedBudget"), Type::real)
        .attribute(QStringLiteral("recurringPeriod"), Type::integer)
        .attribute(QStringLiteral("modifierFlags"), Type::integer)
        .attribute(QStringLiteral("source"), Type::integer)
        .attribute(QStringLiteral("revision"), Type::integer)
        .cacheAttribute(QStringLiteral("localCacheData"), Type::binary)
        .index({QStringLiteral("uniqueID")});
    model->addEntity<ProjectCategory>(AData::entityName())
        .attribute(QStringLiteral("color"), Type::integer)
        .toMany(QStringLiteral("projects"), Project::entityName(), QStringLiteral("relatedCategory"));
    model->addEntity<Project>(AData::entityName())
        .attribute(QStringLiteral("color"), Type::integer)
        .attribute(QStringLiteral("defaultHourlyRate"), Type::real)
        .attribute(QStringLiteral("roundingMethod"), Type::integer)
        .attribute(QStringLiteral("roundingMinutes"), Type::integer)
        .attribute(QStringLiteral("trackingMode"), Type::integer)
        .toOne(QStringLiteral("relatedCategory"), ProjectCategory::entityName(), QStringLiteral("projects"))
        .toMany(QStringLiteral("tasks"), ATask::entityName(), QStringLiteral("relatedProject"),
                DeleteRule::cascade);
    model->addEntity<ATask>(AData::entityName())
        .setAbstract(true)
        .attribute(QStringLiteral("billable"), Type::boolean)
        .attribute(QStringLiteral("cachedTotal"), Type::real)
        .toOne(QStringLiteral("relatedProject"), Project::entityName(), QStringLiteral("tasks"))
        .toOne(QStringLiteral("relatedTask"), ATask::entityName(), QStringLiteral("subtasks"))
        .toMany(QStringLiteral("subtasks"), ATask::entityName(), QStringLiteral("relatedTask"),
                DeleteRule::cascade)
        .toMany(QStringLiteral("records"), ATaskRecord::entityName(), QStringLiteral("relatedTask"),
                DeleteRule::cascade);
    model->addEntity<TimedTask>(ATask::entityName())
        .attribute(QStringLiteral("hourlyRate"), Type::real)
        .attribute(QStringLiteral("rawGeofenceData"), Type::binary)
        .attribute(QStringLiteral("roundingMethod"), Type::integer)
        .attribute(QStringLiteral("roundingMinutes"), Type::integer);
    model->addEntity<TimedSubTask>(TimedTask::entityName());
    model->addEntity<FixedRateTask>(ATask::entityName())
        .attribute(QStringLiteral("fixedRate"), Type::real)
        .attribute(QStringLiteral("quantity"), Type::real);
    model->addEntity<FixedRateSubTask>(FixedRateTask::entityName());
    model->addEntity<MileageTask>(ATask::entityName()).attribute(QStringLiteral("kilometerRate"), Type::real);

    model->addEntity<ATaskRecord>()
        .setAbstract(true)
        .setTableName(QStringLiteral("record"))
        .attribute(QStringLiteral("uniqueID"), Type::string)
        .attribute(QStringLiteral("billingState"), Type::integer)
        .attribute(QStringLiteral("lastModified"), Type::date)
        .attribute(QStringLiteral("locked"), Type::boolean)
        .attribute(QStringLiteral("note"), Type::string)
        .attribute(QStringLiteral("revision"), Type::integer)
        .attribute(QStringLiteral("source"), Type::integer)
        .attribute(QStringLiteral("timeStart"), Type::date)
        .attribute(QStringLiteral("timeEnd"), Type::date)
        .attribute(QStringLiteral("userID"), Type::string)
        .cacheAttribute(QStringLiteral("localCacheData"), Type::binary)
        .toOne(QStringLiteral("relatedTask"), ATask::entityName(), QStringLiteral("records"))
        .index({QStringLiteral("uniqueID")})
        .index({QStringLiteral("timeStart")})
        .index({QStringLiteral("userID"), QStringLiteral("timeEnd")});
    model->addEntity<TimedTaskRecord>(ATaskRecord::entityName());
    model->addEntity<FixedRateTaskRecord>(ATaskRecord::entityName());
    model->addEntity<MileageTaskRecord>(ATaskRecord::entityName())
        .attribute(QStringLiteral("addressData"), Type::binary)
        .attribute(QStringLiteral("traveledDistance"), Type::real);
    model->addEntity<NonWorkingRecord>(ATaskRecord::entityName())
        .attribute(QStringLiteral("subtype"), Type::integer);

    model->addEntity<Preferences>()
        .setTableName(QStringLiteral("preferences"))
        .attribute(QStringLiteral("uniqueID"), Type::string)
        .attribute(QStringLiteral("allowMultipleTimers"), Type::boolean)
        .attribute(QStringLiteral("currencyCode"), Type::string)
        .attribute(QStringLiteral("timeFormat"), Type::integer)
        .attribute(QStringLiteral("workingDayLengthSeconds"), Type::real)
        .attribute(QStringLiteral("sortOption"), Type::integer)
        .attribute(QStringLiteral("sortDirection"), Type::integer)
        .attribute(QStringLiteral("minRecordSeconds"), Type::real)
        .attribute(QStringLiteral("workingTimes"), Type::string)
        .attribute(QStringLiteral("historicWorkingTimes"), Type::string)
        .attribute(QStringLiteral("source"), Type::integer);

    QString error;
    if (!model->finish(&error))
        LOG_TO_FILE(QStringLiteral("object model: ") + error);
    return model;
}
