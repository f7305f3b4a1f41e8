#pragma once

#include "../WorldFixture.h"
#include "dbus/FakeNotificationServer.h"

#include "app/Classes/import/Velt3BackupImporter.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/SharedClasses/NotificationController.h"

#include "platform/notify/NotificationCenter.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectStore.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QCryptographicHash>

// A started world with a few helpers to fill its store, copy it as a backup and read it back.
class ImportFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        startedWorld();
        model().addObserver(
            &receiver, [this](EventProtocol*, const QVariant& data) { done.append(data); },
            DataModel::Event::databaseImportingDone);
        world->syncController().addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++syncFinished; },
            SyncController::Event::syncFinished);
    }

    DataModel& model() const { return world->model(); }
    ObjectContext& view() const { return *model().coreDataCoordinator().viewContext(); }

    TimedTask* makeTask(const QString& projectName, const QString& taskName) {
        Project* project = model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), projectName);
        auto* task = static_cast<TimedTask*>(model().createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), taskName);
        return task;
    }
    // A time entry with its note, changed last at `modified`.
    ATaskRecord* makeRecord(TimedTask* task, const QString& note, const QDateTime& modified) {
        ATaskRecord* record = model().createTimedTaskRecord(task);
        record->setValue(QStringLiteral("timeStart"), modified.addSecs(-3600));
        record->setValue(QStringLiteral("timeEnd"), modified);
        edit(record, note, modified);
        return record;
    }
    static void edit(ManagedObject* record, const QString& note, const QDateTime& modified) {
        auto* object = static_cast<ObservedObject*>(record);
        object->setValue(QStringLiteral("note"), note);
        object->writeSilently([&] { object->setValue(QStringLiteral("lastModified"), modified); });
    }
    void save() { ASSERT_TRUE(view().save()); }
    // A single-file copy of the store as it is now.
    QString backup(const QString& name) {
        save();
        const QString path = home.filePath(name);
        EXPECT_TRUE(view().store().copyTo(path));
        return path;
    }

    std::shared_ptr<Velt3BackupImporter> importer(const QString& path) {
        return std::make_shared<Velt3BackupImporter>(path, model(), world->syncController());
    }
    // Prepares and runs the import to its end.
    void runImport(const QString& path, bool replace) {
        auto running = importer(path);
        const std::optional<ImportError> error = running->prepareImportData();
        ASSERT_FALSE(error) << error->detailedError.toStdString();
        const QString folder = running->workingFolder();
        ASSERT_TRUE(QFile::exists(folder));
        std::weak_ptr<Velt3BackupImporter> watched = running;
        running->startImport(replace);
        running.reset();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return watched.expired(); }, 20000));
        EXPECT_FALSE(QFile::exists(folder)) << "the working copy stays behind";
    }

    // Every record of the store by identifier: its note and last change.
    QMap<QString, QPair<QString, QDateTime>> records() {
        QMap<QString, QPair<QString, QDateTime>> result;
        for (ManagedObject* record :
             fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt))
            result.insert(record->value(QStringLiteral("uniqueID")).toString(),
                          {record->value(QStringLiteral("note")).toString(),
                           record->value(QStringLiteral("lastModified")).toDateTime()});
        return result;
    }
    // Starts `running` replacing the data, cancels it at once and checks that its end is announced at once
    // and only once, and that every record stays as it was.
    void expectACancelEndsAtOnceAndStoresNothing(std::shared_ptr<BasicImporter> running) {
        const auto stored = records();
        ASSERT_FALSE(running->prepareImportData());
        std::weak_ptr<BasicImporter> watched = running;
        running->startImport(true);
        running.reset();
        model().performAction(DataModel::Event::databaseImportingCancelled);
        EXPECT_EQ(done.size(), 1) << "the end is announced at once";
        EXPECT_EQ(syncFinished, 1);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return watched.expired(); }, 20000));
        EXPECT_EQ(done.size(), 1) << "and only once";
        EXPECT_EQ(records(), stored);
    }
    QStringList projectNames() {
        QStringList names;
        for (ManagedObject* project :
             fetch(view(), Project::entityName(), std::nullopt, std::nullopt, std::nullopt))
            names.append(project->value(QStringLiteral("name")).toString());
        names.sort();
        return names;
    }
    static QByteArray digest(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // The title and the text of the notification that an import announced at its end, once
    // it is due; empty when none comes.
    QString announcedReport() {
        FakeNotificationServer notifications;
        Clock::advanceForTesting(1);
        NotificationController::center().processDueWork();
        if (!TestSupport::waitUntil([&] { return !notifications.shown.isEmpty(); }))
            return {};
        return notifications.shown.last().summary + QLatin1Char('\n') + notifications.shown.last().body;
    }

    QObject receiver;
    QVariantList done;
    int syncFinished = 0;
};
