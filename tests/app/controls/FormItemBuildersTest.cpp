#include "../model/DataModelFixture.h"

#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/team/TeamMember.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/HeadlessFormViewFactory.h"

namespace {

// An entry a row: its indentation as dots, its name, " (off)" when it cannot be chosen;
// a separator is "---".
QStringList rowsOf(const FormElementDropDown& list) {
    QStringList rows;
    for (const FormItem& item : list.items()) {
        if (item.isSeparator()) {
            rows << QStringLiteral("---");
            continue;
        }
        rows << QString(item.indentationLevel(), QLatin1Char('.')) + item.name() +
                    (item.isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return rows;
}

TeamMember member(const QString& id, const QString& name, bool isMe) {
    return TeamMember(id, QStringLiteral("t-1"), name, id + QStringLiteral("@example.org"),
                      TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt, {}, QString(),
                      isMe, QString());
}

// The outline the lists are made from:
//   Internal              Admin (timed), Licences (fixed rate, with the item Seats)
//   Clients  / Web        Design (with the timed sub-task Sketch), Build, Old (completed)
//            / Mobile     Done (completed)
//   Old clients (archived) / Legacy (archived)
//   Empty (no projects)
// Projects in the order Web, Internal, Mobile, Legacy; categories Clients, Old clients, Empty.
class FormItemBuildersTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        clients = category("Clients", 0);
        oldClients = category("Old clients", 1);
        oldClients->setValue(QStringLiteral("completedDate"), at(2023, 1, 1));
        category("Empty", 2);
        web = project("Web", clients, 0);
        web->setValue(QStringLiteral("color"), 0x4465F9);
        internal = project("Internal", nullptr, 1);
        Project* mobile = project("Mobile", clients, 2);
        legacy = project("Legacy", oldClients, 3);
        legacy->setValue(QStringLiteral("completedDate"), at(2023, 1, 1));

        design = task(web, TaskType::timed, "Design", 0);
        sketch = model->createTimedSubTask(static_cast<TimedTask*>(design), QStringLiteral("Sketch"));
        task(web, TaskType::timed, "Build", 1);
        old = task(web, TaskType::timed, "Old", 2);
        old->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
        task(mobile, TaskType::timed, "Done", 0)->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
        admin = task(internal, TaskType::timed, "Admin", 0);
        ATask* licences = task(internal, TaskType::fixedRate, "Licences", 1);
        model->createFixedRateSubTask(static_cast<FixedRateTask*>(licences), QStringLiteral("Seats"));
    }

    ProjectCategory* category(const char* name, int sortIndex) {
        ProjectCategory* made = model->createCategory(QLatin1String(name), SourceType::local);
        made->setValue(QStringLiteral("sortIndex"), sortIndex);
        return made;
    }
    Project* project(const char* name, ProjectCategory* in, int sortIndex) {
        Project* made = model->createProject(SourceType::local);
        made->setValue(QStringLiteral("name"), QLatin1String(name));
        made->setValue(QStringLiteral("sortIndex"), sortIndex);
        made->setToOne(QStringLiteral("relatedCategory"), in);
        return made;
    }
    std::shared_ptr<FormElementDropDown> list() const {
        return HeadlessFormViewFactory::shared()->dropDown();
    }

    ProjectCategory* clients = nullptr;
    ProjectCategory* oldClients = nullptr;
    Project* web = nullptr;
    Project* internal = nullptr;
    Project* legacy = nullptr;
    ATask* design = nullptr;
    ATask* sketch = nullptr;
    ATask* old = nullptr;
    ATask* admin = nullptr;
};

} // namespace

TEST_F(FormItemBuildersTest, listsTheOutlineForEachKindOfChoice) {
    using Build = std::function<void(FormElementDropDown&)>;
    const struct {
        const char* sentence;
        Build build;
        QStringList rows;
    } cases[] = {
        {"active categories",
         [&](FormElementDropDown& l) { setCategoryItems(l, *model, nullptr); },
         {"Clients", "Empty"}},
        {"an archived category chosen comes first",
         [&](FormElementDropDown& l) { setCategoryItems(l, *model, oldClients); },
         {"Old clients", "---", "Clients", "Empty"}},
        {"projects under their categories, each category once",
         [&](FormElementDropDown& l) { setProjectItems(l, *model, nullptr, false); },
         {"Clients (off)", ".Web", "Internal", ".Mobile"}},
        {"an archived project chosen comes first under its category",
         [&](FormElementDropDown& l) { setProjectItems(l, *model, legacy, true); },
         {"Old clients", ".Legacy", "---", "Clients", ".Web", "Internal", ".Mobile"}},
        {"a listed project chosen adds nothing",
         [&](FormElementDropDown& l) { setProjectItems(l, *model, web, false); },
         {"Clients (off)", ".Web", "Internal", ".Mobile"}},
        {"record tasks: only tasks without sub-tasks and sub-tasks; projects without any left out",
         [&](FormElementDropDown& l) { setRecordTaskItems(l, *model, TaskType::timed, nullptr); },
         {"---", "Internal (off)", ".Admin", "---", "Clients (off)", ".Web (off)", "..Design (off)",
          "...Sketch", "..Build"}},
        {"timed parents: sub-tasks shown but not chosen",
         [&](FormElementDropDown& l) { setTimedTaskItems(l, *model, TaskType::timed, nullptr); },
         {"---", "Internal (off)", ".Admin", "---", "Clients (off)", ".Web (off)", "..Design",
          "...Sketch (off)", "..Build"}},
        {"fixed-rate parents: tasks only",
         [&](FormElementDropDown& l) { setFixedRateTaskItems(l, *model, TaskType::fixedRate, nullptr); },
         {"---", "Internal (off)", ".Licences"}},
        {"a completed task chosen comes first under its project and category",
         [&](FormElementDropDown& l) { setRecordTaskItems(l, *model, TaskType::timed, old); },
         {"Clients (off)", ".Web (off)", "..Old", "---", "---", "Internal (off)", ".Admin", "---",
          "Clients (off)", ".Web (off)", "..Design (off)", "...Sketch", "..Build"}},
        {"a listed task chosen adds nothing",
         [&](FormElementDropDown& l) { setRecordTaskItems(l, *model, TaskType::timed, sketch); },
         {"---", "Internal (off)", ".Admin", "---", "Clients (off)", ".Web (off)", "..Design (off)",
          "...Sketch", "..Build"}},
    };
    for (const auto& c : cases) {
        const auto dropDown = list();
        c.build(*dropDown);
        EXPECT_EQ(rowsOf(*dropDown), c.rows) << c.sentence;
    }
}

TEST_F(FormItemBuildersTest, entriesCarryIdentifiersAndColours) {
    const auto projects = list();
    setProjectItems(*projects, *model, nullptr, false);
    EXPECT_EQ(projects->items()[1].value(), web->uniqueID());
    EXPECT_EQ(projects->items()[1].color(), RGBColor::fromHex(0x4465F9));
    EXPECT_EQ(projects->items()[0].color(), std::nullopt) << "categories have no colour";

    const auto tasks = list();
    setRecordTaskItems(*tasks, *model, TaskType::timed, nullptr);
    EXPECT_EQ(tasks->items()[2].value(), admin->uniqueID());
    EXPECT_EQ(tasks->items()[2].color(), admin->displayColor());

    // The lists shade a whole project's tasks at once: each entry as the task gives it alone,
    // ties of sort index and sub-tasks included.
    task(web, TaskType::timed, "Tie", 1);
    model->createTimedSubTask(static_cast<TimedTask*>(design), QStringLiteral("Ink"))
        ->setValue(QStringLiteral("sortIndex"), -1);
    const auto timed = list();
    setTimedTaskItems(*timed, *model, TaskType::timed, nullptr);
    int compared = 0;
    for (const FormItem& item : timed->items()) {
        auto* shown = item.value().isEmpty() ? nullptr : fetch<ATask>(*view, item.value());
        if (!shown)
            continue;
        EXPECT_EQ(item.color(), shown->displayColor()) << shown->name().toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, 6) << "Design, Sketch, Ink, Build, Tie, Admin";
}

TEST_F(FormItemBuildersTest, aChosenSubTaskOfAProjectWithoutCategoryStandsUnderItsParent) {
    auto* parent = static_cast<TimedTask*>(admin);
    ATask* filing = model->createTimedSubTask(parent, QStringLiteral("Filing"));
    filing->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
    const auto dropDown = list();
    setRecordTaskItems(*dropDown, *model, TaskType::timed, filing);
    EXPECT_EQ(rowsOf(*dropDown).mid(0, 4),
              (QStringList{"Internal (off)", ".Admin (off)", "..Filing", "---"}));
}

TEST_F(FormItemBuildersTest, membersAreChosenByIdAndTheUserOfThisDeviceIsTheLocalUser) {
    const QList<TeamMember> members{member(QStringLiteral("m-1"), QStringLiteral("Ada"), true),
                                    member(QStringLiteral("m-2"), QStringLiteral("Bob"), false)};
    const struct {
        const char* sentence;
        QList<TeamMember> members;
        std::optional<QString> selected;
        QStringList rows;
        std::optional<QString> selectedValue;
    } cases[] = {
        {"nothing chosen selects nothing", members, std::nullopt, {"Ada", "Bob"}, std::nullopt},
        {"the local user by its own value",
         members,
         QStringLiteral("ID_LOCAL_USER"),
         {"Ada", "Bob"},
         QStringLiteral("ID_LOCAL_USER")},
        {"another member by id", members, QStringLiteral("m-2"), {"Ada", "Bob"}, QStringLiteral("m-2")},
        {"an unknown member gives a dash",
         members,
         QStringLiteral("m-9"),
         {"Ada", "Bob", "- (off)"},
         QString()},
        {"no members and a choice: only the dash", {}, QStringLiteral("m-1"), {"- (off)"}, QString()},
    };
    for (const auto& c : cases) {
        const auto dropDown = list();
        setTeamMemberItems(*dropDown, c.members, c.selected);
        EXPECT_EQ(rowsOf(*dropDown), c.rows) << c.sentence;
        EXPECT_EQ(dropDown->selectedValue(), c.selectedValue) << c.sentence;
    }
    const auto dropDown = list();
    setTeamMemberItems(*dropDown, members, std::nullopt);
    EXPECT_EQ(dropDown->items()[0].value(), QStringLiteral("ID_LOCAL_USER")) << "never the member's own id";
}

TEST_F(FormItemBuildersTest, roundingStepsAreNamedInMinutesOrHoursAndKeepTheirMinutes) {
    const auto dropDown = list();
    setRoundingMinutesItems(*dropDown);
    const QString minute = localized(QStringLiteral("Minute"));
    const QString minutes = localized(QStringLiteral("Minutes"));
    const QString hour = localized(QStringLiteral("Hour"));
    const QString hours = localized(QStringLiteral("Hours"));
    QStringList shown, values;
    for (const FormItem& item : dropDown->items()) {
        shown << item.name();
        values << item.value();
    }
    EXPECT_EQ(values, (QStringList{"1", "5", "6", "10", "15", "20", "30", "45", "60", "120", "240", "300",
                                   "480", "600"}));
    EXPECT_EQ(shown[0], QStringLiteral("1 ") + minute);
    EXPECT_EQ(shown[7], QStringLiteral("45 ") + minutes);
    EXPECT_EQ(shown[8], QStringLiteral("1 ") + hour);
    EXPECT_EQ(shown[9], QStringLiteral("2 ") + hours);
    EXPECT_EQ(shown[13], QStringLiteral("10 ") + hours);
}
