#pragma once

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"

#include "TestSupport.h"

#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// A data model with its store loaded from a temporary data folder, its view context, the
// events it announced, Berlin time and "now" pinned to Wednesday 20 March 2024, 12:00.
class DataModelFixture : public ::testing::Test {
protected:
    using Event = DataModel::Event;

    void SetUp() override {
        Clock::setNowForTesting(at(2024, 3, 20, 12));
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        const UserDefaults defaults(dataHome.filePath(QStringLiteral("defaults.ini")));
        model = std::make_unique<DataModel>(std::make_shared<LocalPreferences>(defaults),
                                            std::make_shared<TeamSession>(defaults));
        for (Event event : {Event::projectsTasksChanged, Event::taskRecordChanged, Event::preferencesChanged,
                            Event::databaseError}) {
            model->addObserver(
                &receiver,
                [this, event](EventProtocol*, const QVariant& data) {
                    events.append(event);
                    eventData.append(data);
                },
                event);
        }
        bool loaded = false;
        model->coreDataCoordinator().setupCoreDataStack([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        view = model->coreDataCoordinator().viewContext();
    }
    void TearDown() override {
        model.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
        Clock::setNowForTesting(QDateTime());
    }

    // The objects' names (or notes, for records), in their order.
    template <class T> static QStringList names(const QList<T*>& objects, const char* key = "name") {
        QStringList list;
        for (T* object : objects)
            list.append(object->value(QLatin1String(key)).toString());
        return list;
    }

    // A task of `type` named `name` at `sortIndex` in the project.
    ATask* task(Project* in, TaskType type, const char* name, int sortIndex) {
        ATask* made = model->createTask(in, type);
        made->setValue(QStringLiteral("name"), QLatin1String(name));
        made->setValue(QStringLiteral("sortIndex"), sortIndex);
        return made;
    }

    // Saves `count` hour-long records of `owner`, the first at `first` and each next one `step`
    // seconds on, through another context: the view context has not read them.
    void saveRecordsElsewhere(const ATask* owner, int count, const QDateTime& first, qint64 step) {
        bool written = false;
        model->coreDataCoordinator().performBackgroundTask(
            [&](ObjectContext* context) {
                ManagedObject* task = context->existingObject(owner->objectID());
                for (int i = 0; i < count; ++i) {
                    ManagedObject* record = context->insertObject(QStringLiteral("TimedTaskRecord"));
                    const QDateTime start = first.addSecs(qint64(i) * step);
                    record->setValue(QStringLiteral("timeStart"), start);
                    record->setValue(QStringLiteral("timeEnd"), start.addSecs(3600));
                    record->setToOne(QStringLiteral("relatedTask"), task);
                }
                EXPECT_TRUE(context->save());
            },
            [&] { written = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return written; }));
    }

    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }

    TestSupport::TimeZoneGuard timeZone{"Europe/Berlin"};
    TestSupport::LocaleGuard locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dataHome;
    QByteArray previousDataHome;
    QObject receiver;
    QList<Event> events;
    QList<QVariant> eventData;
    std::unique_ptr<DataModel> model;
    ObjectContext* view = nullptr;
};
