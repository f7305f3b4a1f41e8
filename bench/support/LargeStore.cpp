#include "LargeStore.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kProjects = 20;
constexpr int kTasksPerProject = 100;
constexpr int kRunning = 3;

} // namespace

namespace LargeStore {

std::unique_ptr<DataModel> openModel(const QString& dataHome) {
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    qputenv("XDG_CONFIG_HOME", dataHome.toUtf8());
    const UserDefaults defaults(dataHome + QStringLiteral("/defaults.ini"));
    auto model = std::make_unique<DataModel>(std::make_shared<LocalPreferences>(defaults),
                                             std::make_shared<TeamSession>(defaults));
    model->coreDataCoordinator().setupCoreDataStack({});
    return model;
}

void saveOrReport(ObjectContext* context) {
    if (!context->save())
        std::fprintf(stderr, "saving the store failed\n");
}

// Records spread evenly over eight years, round robin over the tasks.
void build(const QString& dataHome) {
    auto model = openModel(dataHome);
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    QList<TimedTask*> tasks;
    for (int p = 0; p < kProjects; ++p) {
        auto* project = createNewEntity<Project>(*view);
        project->setValue(QStringLiteral("name"),
                          QStringLiteral("Project %1").arg(p, 2, 10, QLatin1Char('0')));
        for (int t = 0; t < kTasksPerProject; ++t) {
            auto* task = createNewEntity<TimedTask>(*view);
            task->setValue(QStringLiteral("name"), QStringLiteral("Task %1").arg(t, 3, 10, QLatin1Char('0')));
            task->setToOne(QStringLiteral("relatedProject"), project);
            tasks.append(task);
        }
    }
    const qint64 spacing = kFirst.secsTo(kLast) / kRecords;
    for (int i = 0; i < kRecords; ++i) {
        auto* record = createNewEntity<TimedTaskRecord>(*view);
        const QDateTime start = kFirst.addSecs(i * spacing);
        record->writeSilently([&] {
            record->setValue(QStringLiteral("timeStart"), start);
            if (i < kRecords - kRunning)
                record->setValue(QStringLiteral("timeEnd"), start.addSecs(spacing / 2));
            record->setValue(QStringLiteral("note"), QStringLiteral("Worked on item %1").arg(i));
        });
        record->setToOne(QStringLiteral("relatedTask"), tasks[i % tasks.size()]);
    }
    model->applySortOrder();
    saveOrReport(view);
}

QString sharedFolder() {
    static QTemporaryDir* folder = [] {
        auto* made = new QTemporaryDir;
        Clock::setNowForTesting(kLast.addSecs(3600));
        build(made->path());
        return made;
    }();
    return folder->path();
}

} // namespace LargeStore
