#include "../model/DataModelFixture.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "Vellum/FormTestSupport.h"

#include "platform/objectstore/ObjectContext.h"

namespace {

// The application's container with its saves recorded rather than scheduled.
class RecordingFormViewController : public FormViewController {
public:
    using FormViewController::FormViewController;
    QList<double> saves;

protected:
    void saveAfter(double seconds) override { saves.append(seconds); }
};

class FormViewControllerTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("sortIndex"), 7);
        task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
        category = model->createCategory(QStringLiteral("Clients"), SourceType::local);
        for (int i = 0; i < 3; ++i)
            records.append(model->createTimedTaskRecord(task));
        events.clear();
        eventData.clear();
    }

    // Closes a form shown in the container with `data`.
    void close(FormViewController& container, const QVariant& data) {
        container.view();
        container.currentForm()->performAction(Form::Event::close, data);
    }

    static QVariant object(ManagedObject* object) { return QVariant::fromValue(object); }

    Project* project = nullptr;
    TimedTask* task = nullptr;
    ProjectCategory* category = nullptr;
    QList<ManagedObject*> records;
};

} // namespace

TEST_F(FormViewControllerTest, announcesTheClosedFormsObjectAndSavesAfterItsKindsDelay) {
    struct Case {
        const char* sentence;
        std::function<QVariant()> data;
        QList<Event> events;
        QList<double> saves;
    };
    const Case cases[] = {
        {"a project reorders the outline and saves after 5 s",
         [&] { return object(project); },
         {Event::projectsTasksChanged},
         {5.0}},
        {"a category the same", [&] { return object(category); }, {Event::projectsTasksChanged}, {5.0}},
        {"a task the same", [&] { return object(task); }, {Event::projectsTasksChanged}, {5.0}},
        {"a record is announced and saved after 1 s",
         [&] { return object(records[0]); },
         {Event::taskRecordChanged},
         {1.0}},
        {"three records give three announcements and one save",
         [&] { return QVariant::fromValue(records); },
         {Event::taskRecordChanged, Event::taskRecordChanged, Event::taskRecordChanged},
         {1.0}},
        {"no data does nothing", [] { return QVariant(); }, {}, {}},
        {"another stored object does nothing", [&] { return object(Preferences::fetch(*view)); }, {}, {}},
        {"a list with a task among the records does nothing",
         [&] {
             return QVariant::fromValue(QList<ManagedObject*>{records[0], task});
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        events.clear();
        eventData.clear();
        RecordingFormViewController container(std::make_shared<FormTesting::PlainForm>(), *model);
        const QVariant data = c.data();
        close(container, data);
        EXPECT_EQ(events, c.events) << c.sentence;
        EXPECT_EQ(container.saves, c.saves) << c.sentence;
        if (data.metaType() == QMetaType::fromType<QList<ManagedObject*>>() && !c.events.isEmpty()) {
            QList<ManagedObject*> announced;
            for (const QVariant& each : eventData)
                announced.append(each.value<ManagedObject*>());
            EXPECT_EQ(announced, records) << c.sentence << ": one per record, in order";
        }
    }
    EXPECT_NE(project->value(QStringLiteral("sortIndex")).toLongLong(), 7) << "the outline was renumbered";
}

TEST_F(FormViewControllerTest, theRecordReachesTheStoreAfterTheFormClosed) {
    FormViewController container(std::make_shared<FormTesting::PlainForm>(), *model);
    close(container, object(records[0]));
    EXPECT_TRUE(view->hasChanges()) << "the save waits";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }));
}
