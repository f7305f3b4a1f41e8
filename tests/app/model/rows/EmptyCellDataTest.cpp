#include "../OutlineFixture.h"

#include "app/Classes/model/rows/EmptyCellData.h"

#include "Plinth/Localization.h"

using Type = EmptyCellData::CellType;

using EmptyCellDataTest = OutlineFixture;

TEST_F(EmptyCellDataTest, placeholdersAreEqualWhenTheyStandForTheSameThing) {
    const QDateTime day = at(2024, 3, 20);
    struct Case {
        const char* sentence;
        EmptyCellData first;
        EmptyCellData second;
        bool equal;
    };
    const Case cases[] = {
        {"two empty project lists made apart", EmptyCellData(Type::noProjects),
         EmptyCellData(Type::noProjects), true},
        {"an empty list and a loading list", EmptyCellData(Type::noProjects), EmptyCellData(Type::loading),
         false},
        {"two task invitations for one project", EmptyCellData(Type::noTasks, project),
         EmptyCellData(Type::noTasks, project), true},
        {"two task invitations without a project", EmptyCellData(Type::noTasks), EmptyCellData(Type::noTasks),
         false},
        {"one list's empty day twice", EmptyCellData(Type::noRecords, day, 0, QStringLiteral("list")),
         EmptyCellData(Type::noRecords, day, 28800, QStringLiteral("list")), true},
        {"two days of one list", EmptyCellData(Type::noRecords, day, 0, QStringLiteral("list")),
         EmptyCellData(Type::noRecords, day.addDays(1), 0, QStringLiteral("list")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.first == c.second, c.equal) << c.sentence;
    EXPECT_EQ(EmptyCellData(Type::emptyArchive).uniqueID(), QStringLiteral("5"));
}

TEST_F(EmptyCellDataTest, onlyInvitationsOfferAnActionAndEachKindHasItsText) {
    const struct {
        Type type;
        bool hasAction;
        const char* key;
    } cases[] = {
        {Type::noProjectsForCategory, true, "EmptyCellAddProject"},
        {Type::noTasks, true, "EmptyCellAddTask"},
        {Type::firstRecord, false, "EmptyCellFirstRecord"},
        {Type::noRecords, true, "EmptyCellNoRecords"},
        {Type::missingRecord, true, "EmptyCellAddRecord"},
        {Type::noProjects, true, "EmptyCellAddProject"},
        {Type::noSelectableProjects, false, "EmptyCellNoProjects"},
        {Type::loading, false, "EmptyCellLoading"},
        {Type::noProjectsNewbieIntro, false, "EmptyCellNoProjectsNewbieIntro"},
        {Type::emptyArchive, false, "EmptyCellEmptyArchive"},
        {Type::noTeamProjectsAdmin, true, "EmptyCellNoTeamProjectsAdmin"},
        {Type::noTeamProjectsUser, false, "EmptyCellNoTeamProjectsUser"},
    };
    for (const auto& c : cases) {
        const EmptyCellData data(c.type);
        EXPECT_EQ(data.hasAction(), c.hasAction) << c.key;
        EXPECT_EQ(data.text(), localized(QLatin1String(c.key))) << c.key;
        EXPECT_NE(data.text(), QLatin1String(c.key)) << c.key << " has an English text";
    }
}
