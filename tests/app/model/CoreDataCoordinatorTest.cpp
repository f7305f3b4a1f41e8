#include "app/Classes/model/CoreDataCoordinator.h"

#include "app/Classes/model/CustomUndoManager.h"
#include "objectstore/TestModel.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/SaveNotification.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace TestModel;
using Event = CoreDataCoordinator::Event;

namespace {

// A group that can never be saved, counting how often a save checked it and how often
// the coordinator tried to repair it.
class BrokenGroup : public Group {
public:
    static inline std::atomic<int> validations{0};
    static inline std::atomic<int> repairs{0};

    QList<ValidationFailure> validateForSave() override {
        ++validations;
        return {ValidationFailure{this, QStringLiteral("name"), value(QStringLiteral("name")),
                                  QStringLiteral("broken")}};
    }
    void checkValuesAndRepair() override { ++repairs; }
};

// A group that notes the thread its context freed it on.
class TrackedGroup : public Group {
public:
    ~TrackedGroup() override {
        std::lock_guard lock(mutex);
        freedOn.append(QThread::currentThread());
    }
    static inline std::mutex mutex;
    static inline QList<QThread*> freedOn;
};

class Recorder : public QObject {
public:
    void databaseError(const QVariant& data) { errors.append(data.value<StoreError>()); }
    void merged(const QVariant& data) { mergedUpdates.append(int(data.value<ObjectList>().size())); }

    QList<StoreError> errors;
    QList<int> mergedUpdates;
};

std::shared_ptr<ObjectModel> coordinatorModel() {
    auto model = makeModel();
    model->addEntity(QStringLiteral("BrokenGroup"), QStringLiteral("Group"), [] { return new BrokenGroup; });
    model->addEntity(QStringLiteral("TrackedGroup"), QStringLiteral("Group"),
                     [] { return new TrackedGroup; });
    return model;
}

} // namespace

class CoreDataCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        BrokenGroup::validations = 0;
        BrokenGroup::repairs = 0;
        coordinator = std::make_unique<CoreDataCoordinator>(coordinatorModel());
        coordinator->addObserver(&recorder, &Recorder::databaseError, Event::databaseError);
        coordinator->addObserver(&recorder, &Recorder::merged, Event::backgroundToMainMerged);
        bool loaded = false;
        coordinator->setupCoreDataStack([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        view = coordinator->viewContext();
        view->addDidSaveObserver([this](const SaveNotification&) { ++viewSaves; });
    }
    void TearDown() override {
        coordinator.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    int storedGroups() {
        auto store = ObjectStore::open(coordinator->storePath(), coordinatorModel());
        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        return reader.count(FetchRequest(QStringLiteral("Group")));
    }

    QTemporaryDir dataHome;
    QByteArray previousDataHome;
    Recorder recorder;
    std::unique_ptr<CoreDataCoordinator> coordinator;
    ObjectContext* view = nullptr;
    int viewSaves = 0;
};

TEST_F(CoreDataCoordinatorTest, TheStoreLivesInTheDataFolderAndLoadsOnce) {
    EXPECT_EQ(coordinator->storePath(), dataHome.path() + QStringLiteral("/Velt3/Velt3.data"));
    EXPECT_TRUE(QFile::exists(coordinator->storePath()));
    bool again = false;
    coordinator->setupCoreDataStack([&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(coordinator->viewContext(), view);
    EXPECT_EQ(view->name(), QStringLiteral("mainContext"));
    EXPECT_NE(dynamic_cast<CustomUndoManager*>(view->undoManager()), nullptr);
    EXPECT_FALSE(view->undoManager()->isUndoRegistrationEnabled());
}

TEST_F(CoreDataCoordinatorTest, AStoreThatCannotBeOpenedFiresDatabaseErrorInsteadOfTheCompletion) {
    QTemporaryDir other;
    qputenv("XDG_DATA_HOME", other.path().toUtf8());
    ASSERT_TRUE(
        TestSupport::writeFile(other.path() + QStringLiteral("/Velt3/Velt3.data"), QByteArray(4096, 'x')));
    CoreDataCoordinator broken(coordinatorModel());
    Recorder errors;
    broken.addObserver(&errors, &Recorder::databaseError, Event::databaseError);
    bool loaded = false;
    broken.setupCoreDataStack([&] { loaded = true; });
    EXPECT_FALSE(loaded);
    ASSERT_EQ(errors.errors.size(), 1);
    EXPECT_EQ(errors.errors.first().code, StoreError::Code::damaged);
    EXPECT_EQ(broken.viewContext(), nullptr);
}

TEST_F(CoreDataCoordinatorTest, ContextForTheCallingThread) {
    EXPECT_EQ(coordinator->context(), view);

    ObjectContext* handed = nullptr;
    ObjectContext* seen = nullptr;
    bool done = false;
    coordinator->performBackgroundTask(
        [&](ObjectContext* context) {
            handed = context;
            seen = coordinator->context();
            insert(*context, QStringLiteral("Group"), QStringLiteral("from task"));
        },
        [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_NE(handed, nullptr);
    EXPECT_EQ(seen, handed);
    EXPECT_NE(handed, view);
    EXPECT_EQ(storedGroups(), 1);

    ObjectContext* other = nullptr;
    std::thread([&] { other = coordinator->context(); }).join();
    EXPECT_EQ(other, coordinator->backgroundContext());
    EXPECT_EQ(other->name(), QStringLiteral("bgContext"));
}

// The owner of a task's work (the statistics) waits for the task's block, not for the save
// after it; the program may then go while that save is still to come.
TEST_F(CoreDataCoordinatorTest, ATaskWhoseCoordinatorWentWhileItsBlockRanSavesNothingAndReachesNoFreedState) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    std::atomic<bool> completed = false;
    coordinator->performBackgroundTask(
        [&](ObjectContext* context) {
            insert(*context, QStringLiteral("Group"), QStringLiteral("late"));
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        },
        [&] { completed = true; });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return started; }));
    }
    const QString storePath = coordinator->storePath();
    coordinator.reset();
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    TestSupport::spinFor(200);
    EXPECT_FALSE(completed);
    auto store = ObjectStore::open(storePath, coordinatorModel());
    ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(reader.count(FetchRequest(QStringLiteral("Group"))), 0);
}

TEST_F(CoreDataCoordinatorTest, ThreeDebouncedRequestsGiveOneSaveAndThreeCompletionsInOrder) {
    insert(*view, QStringLiteral("Group"), QStringLiteral("G"));
    QList<int> completions;
    for (int i = 1; i <= 3; ++i)
        coordinator->save(0.05, [&completions, i] { completions.append(i); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completions.size() == 3; }));
    EXPECT_EQ(completions, (QList<int>{1, 2, 3}));
    EXPECT_EQ(viewSaves, 1);
    EXPECT_EQ(storedGroups(), 1);
}

TEST_F(CoreDataCoordinatorTest, AnImmediateSaveCancelsTheDebouncedOneAndRunsItsCompletion) {
    insert(*view, QStringLiteral("Group"), QStringLiteral("G"));
    QStringList completions;
    coordinator->save(0.3, [&] { completions.append(QStringLiteral("debounced")); });
    coordinator->save([&] { completions.append(QStringLiteral("immediate")); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completions.size() == 2; }));
    EXPECT_EQ(completions, (QStringList{"debounced", "immediate"}));
    EXPECT_EQ(viewSaves, 1);
    // Past the debounce delay nothing more happens.
    insert(*view, QStringLiteral("Group"), QStringLiteral("H"));
    TestSupport::spinFor(500);
    EXPECT_EQ(viewSaves, 1);
    EXPECT_EQ(completions.size(), 2);
}

TEST_F(CoreDataCoordinatorTest, ASaveWithoutChangesStillRunsTheCompletions) {
    bool done = false;
    coordinator->save([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(viewSaves, 0);
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(CoreDataCoordinatorTest, ASaveThatKeepsFailingIsTriedThreeTimesAndReportedOnce) {
    view->insertObject(QStringLiteral("BrokenGroup"));
    int completions = 0;
    int errorsAtCompletion = -1;
    coordinator->save([&] {
        ++completions;
        errorsAtCompletion = int(recorder.errors.size());
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completions == 1; }));
    TestSupport::spinFor(50);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(BrokenGroup::validations, 3);
    EXPECT_EQ(BrokenGroup::repairs, 3);
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_EQ(errorsAtCompletion, 1);
    EXPECT_EQ(recorder.errors.first().code, StoreError::Code::validationFailed);
    // The changes stay for the next save.
    EXPECT_TRUE(view->hasChanges());
}

TEST_F(CoreDataCoordinatorTest, AnIncompleteSaveIsNotRetried) {
    insert(*view, QStringLiteral("Group"), QStringLiteral("G"));
    // Another writer makes the file refuse new rows, so that the transaction fails.
    ASSERT_TRUE(TestModel::refuseNewRows(coordinator->storePath(), QStringLiteral("adata")));

    int saves = 0;
    view->addWillSaveObserver([&](ObjectContext*) { ++saves; });
    bool done = false;
    coordinator->save([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_EQ(recorder.errors.first().code, StoreError::Code::incompleteSave);
}

TEST_F(CoreDataCoordinatorTest, TheSaveAtTheEndOfABackgroundTaskIsTriedOnce) {
    bool done = false;
    coordinator->performBackgroundTask(
        [](ObjectContext* context) { context->insertObject(QStringLiteral("BrokenGroup")); },
        [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    TestSupport::spinFor(20);
    EXPECT_EQ(BrokenGroup::validations, 1);
    EXPECT_EQ(recorder.errors.size(), 1);
}

TEST_F(CoreDataCoordinatorTest, ABackgroundSaveIsAnnouncedAndMergedIntoTheViewContext) {
    ManagedObject* group = insert(*view, QStringLiteral("Group"), QStringLiteral("G"));
    ASSERT_TRUE(view->save());
    group->setValue(QStringLiteral("count"), 5);

    bool done = false;
    coordinator->performBackgroundTask(
        [&](ObjectContext* context) {
            ManagedObject* other = context->existingObject(group->objectID());
            other->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
            other->setValue(QStringLiteral("count"), 9);
        },
        [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return done && !recorder.mergedUpdates.isEmpty() &&
               group->value(QStringLiteral("name")).toString() == QLatin1String("renamed");
    }));
    EXPECT_EQ(recorder.mergedUpdates, (QList<int>{1}));
    EXPECT_EQ(group->value(QStringLiteral("count")), QVariant(qint64(5)));
    // Saves of the view context on the main thread announce nothing.
    ASSERT_TRUE(view->save());
    TestSupport::spinFor(20);
    EXPECT_EQ(recorder.mergedUpdates.size(), 1);
}

// A task's context and its objects outlive the completion and are freed on the task's own
// thread, not on the main thread; saves of the view context that merge into other tasks'
// contexts meanwhile find them alive or gone, never half freed.
TEST_F(CoreDataCoordinatorTest, ATaskContextIsFreedOnItsOwnThreadAfterTheCompletion) {
    {
        std::lock_guard lock(TrackedGroup::mutex);
        TrackedGroup::freedOn.clear();
    }
    QThread* taskThread = nullptr;
    bool freedBeforeCompletion = true;
    bool done = false;
    coordinator->performBackgroundTask(
        [&](ObjectContext* context) {
            insert(*context, QStringLiteral("TrackedGroup"), QStringLiteral("T"));
            taskThread = QThread::currentThread();
        },
        [&] {
            std::lock_guard lock(TrackedGroup::mutex);
            freedBeforeCompletion = !TrackedGroup::freedOn.isEmpty();
            done = true;
        });
    constexpr int kOthers = 8;
    int othersDone = 0;
    for (int i = 0; i < kOthers; ++i) {
        coordinator->performBackgroundTask(
            [](ObjectContext* context) { insert(*context, QStringLiteral("Group"), QStringLiteral("G")); },
            [&] { ++othersDone; });
        insert(*view, QStringLiteral("Group"), QStringLiteral("V"));
        ASSERT_TRUE(view->save());
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        std::lock_guard lock(TrackedGroup::mutex);
        return done && othersDone == kOthers && !TrackedGroup::freedOn.isEmpty();
    }));
    EXPECT_FALSE(freedBeforeCompletion);
    std::lock_guard lock(TrackedGroup::mutex);
    EXPECT_EQ(TrackedGroup::freedOn, (QList<QThread*>{taskThread}));
    EXPECT_NE(TrackedGroup::freedOn.first(), QThread::currentThread());
}

TEST_F(CoreDataCoordinatorTest, ObserversOfABackgroundSaveFindItMergedIntoTheViewContext) {
    ManagedObject* group = insert(*view, QStringLiteral("Group"), QStringLiteral("G"));
    ASSERT_TRUE(view->save());
    class Reader : public QObject {
    public:
        void merged(const QVariant&) { names.append(group->value(QStringLiteral("name")).toString()); }
        ManagedObject* group = nullptr;
        QStringList names;
    } reader;
    reader.group = group;
    coordinator->addObserver(&reader, &Reader::merged, Event::backgroundToMainMerged);

    bool done = false;
    coordinator->performBackgroundTask(
        [&](ObjectContext* context) {
            context->existingObject(group->objectID())
                ->setValue(QStringLiteral("name"), QStringLiteral("renamed"));
        },
        [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done && !reader.names.isEmpty(); }));
    EXPECT_EQ(reader.names, (QStringList{"renamed"}));
}

TEST_F(CoreDataCoordinatorTest, SaveObserversSeeEveryContextButThatOfASyncTask) {
    // Made before the observer is added, which still reaches it.
    ObjectContext* background = coordinator->backgroundContext();
    std::mutex mutex;
    QStringList willSave;
    QStringList didSave;
    const int token = coordinator->addSaveObserver(
        [&](ObjectContext* context) {
            std::lock_guard lock(mutex);
            willSave << context->name();
        },
        [&](const SaveNotification& notification) {
            std::lock_guard lock(mutex);
            didSave << notification.context->name() + QLatin1Char(':') +
                           QString::number(notification.insertedObjects.size());
        });

    insert(*view, QStringLiteral("Group"), QStringLiteral("view"));
    ASSERT_TRUE(view->save());
    background->performAndWait([&] {
        insert(*background, QStringLiteral("Group"), QStringLiteral("background"));
        ASSERT_TRUE(background->save());
    });
    int done = 0;
    coordinator->performBackgroundTask(
        [](ObjectContext* context) { insert(*context, QStringLiteral("Group"), QStringLiteral("task")); },
        [&] { ++done; });
    coordinator->performSyncTask(
        [](ObjectContext* context) {
            insert(*context, QStringLiteral("Group"), QStringLiteral("from a peer"));
        },
        [&](bool) { ++done; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done == 2; }));
    EXPECT_EQ(storedGroups(), 4);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(willSave, (QStringList{"mainContext", "bgContext", "tmpBgContext"}));
        EXPECT_EQ(didSave, (QStringList{"mainContext:1", "bgContext:1", "tmpBgContext:1"}));
    }

    coordinator->removeSaveObserver(token);
    insert(*view, QStringLiteral("Group"), QStringLiteral("unobserved"));
    ASSERT_TRUE(view->save());
    std::lock_guard lock(mutex);
    EXPECT_EQ(didSave.size(), 3);
}

TEST_F(CoreDataCoordinatorTest, ASyncTaskTellsWhetherItsOneSaveSucceeded) {
    std::optional<bool> saved;
    coordinator->performSyncTask(
        [](ObjectContext* context) { insert(*context, QStringLiteral("Group"), QStringLiteral("ok")); },
        [&](bool result) { saved = result; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved.has_value(); }));
    EXPECT_TRUE(*saved);
    EXPECT_TRUE(recorder.errors.isEmpty());

    saved.reset();
    coordinator->performSyncTask(
        [](ObjectContext* context) { context->insertObject(QStringLiteral("BrokenGroup")); },
        [&](bool result) { saved = result; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved.has_value() && !recorder.errors.isEmpty(); }));
    EXPECT_FALSE(*saved);
    EXPECT_EQ(BrokenGroup::validations, 1);
    EXPECT_EQ(storedGroups(), 1);
}

TEST_F(CoreDataCoordinatorTest, UndoAndRedoRecordOnlyWhileTheyRun) {
    auto* undo = view->undoManager();
    ManagedObject* group = insert(*view, QStringLiteral("Group"), QStringLiteral("before"));
    undo->beginUndoGrouping();
    undo->enableUndoRegistration();
    group->setValue(QStringLiteral("name"), QStringLiteral("after"));
    undo->disableUndoRegistration();
    undo->endUndoGrouping();
    undo->undo();
    EXPECT_EQ(group->value(QStringLiteral("name")).toString(), QStringLiteral("before"));
    EXPECT_FALSE(undo->isUndoRegistrationEnabled());
    undo->redo();
    EXPECT_EQ(group->value(QStringLiteral("name")).toString(), QStringLiteral("after"));
    EXPECT_FALSE(undo->isUndoRegistrationEnabled());
}

TEST(CoreDataCoordinatorVersionTest, TheModelVersionComesFromTheModelName) {
    struct Case {
        const char* name;
        const char* version;
    };
    for (const Case& c : {Case{"Velt3_12", "12"}, Case{"Velt3", "0"}, Case{"Velt3_12.mom", "12"}}) {
        CoreDataCoordinator coordinator(std::make_shared<ObjectModel>(QString::fromLatin1(c.name), 12));
        EXPECT_EQ(coordinator.currentModelVersion(), QString::fromLatin1(c.version)) << c.name;
    }
}
