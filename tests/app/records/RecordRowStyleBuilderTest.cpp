#include "app/Classes/records/RecordRowStyleBuilder.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/RecordsCell.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/model/rows/RecordGroup.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AppearanceMode.h"

#include <QtGui/QImage>

namespace {

using Type = RecordCellConfiguration::CellType;
using Column = RecordRowStyleBuilder::Column;

QList<std::pair<Type, qint64>> kindsAndTags(const QList<RecordCellConfiguration>& list) {
    QList<std::pair<Type, qint64>> found;
    for (const RecordCellConfiguration& configuration : list)
        found.append({configuration.type, configuration.tag});
    return found;
}

RowColor named(const char* name, double alpha = 1) {
    return RowColor::named(QString::fromLatin1(name), alpha);
}

RowColor resolvedNamed(const char* name) {
    const QColor color = NamedColors::named(QString::fromLatin1(name));
    return RowColor::fixed(color.rgb(), color.alphaF());
}

constexpr qint64 kAllColumns = 1 | 2 | 4 | 8 | 16 | 32 | 64;

} // namespace

// Records in a "Web" project of the "Clients" category, each in a group of its own unless
// given one; now is Wednesday 20 March 2024, 12:00.
class RecordRowStyleBuilderTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        web = project(QStringLiteral("Web"), category(QStringLiteral("Clients")));
        web->setValue(QStringLiteral("trackingMode"), 0);
        web->setValue(QStringLiteral("color"), 0x3366CC);
        design = task(QStringLiteral("Design"), web);
        design->setValue(QStringLiteral("billable"), true);
        lists = RecordRowStyleBuilder::columnLists(kAllColumns, true);
        builder.emplace(preferences(), model->teamSession());
    }

    TimedTaskRecord* grouped(TimedTaskRecord* made, std::shared_ptr<RecordGroup> group = nullptr) {
        if (!group)
            group = std::make_shared<RecordGroup>();
        group->entries.append(made);
        groupsKept.append(group);
        made->setRecordGroup(group);
        return made;
    }
    RecordRowStyle styleOf(const ATaskRecord& record) {
        std::optional<RecordRowStyle> style = builder->recordStyle(record, lists.record, members.members());
        EXPECT_TRUE(style.has_value());
        return style.value_or(RecordRowStyle());
    }
    static TeamMember member(const QString& id, const QString& name, bool isMe = false) {
        return TeamMember(id, QStringLiteral("t-1"), name, QString(), TeamMember::ActiveState::active,
                          TeamMember::Role::user, std::nullopt, {}, QString(), isMe, QString());
    }

    Project* web = nullptr;
    TimedTask* design = nullptr;
    RecordColumnLists lists;
    QList<std::shared_ptr<RecordGroup>> groupsKept;
    std::optional<RecordRowStyleBuilder> builder;
};

TEST_F(RecordRowStyleBuilderTest, theColumnBitsPickTheColumnsOfEachRowKind) {
    const std::pair<Type, qint64> main{Type::double_, 1}, member{Type::singleBig, 2}, dot{Type::state, 8},
        note{Type::multiline, 4}, times{Type::multiline, 16}, revenue{Type::singleBig, 64},
        duration{Type::singleBig, 32};
    const struct {
        const char* sentence;
        qint64 columns;
        bool admin;
        QList<std::pair<Type, qint64>> record;
        QList<std::pair<Type, qint64>> group;
    } cases[] = {
        {"every column for an administrator, in display order",
         kAllColumns,
         true,
         {main, member, dot, note, times, revenue, duration},
         {{Type::doubleBig, 1}, times, revenue, {Type::textButton, 32}}},
        {"no member column without an administrator",
         kAllColumns,
         false,
         {main, dot, note, times, revenue, duration},
         {{Type::doubleBig, 1}, times, revenue, {Type::textButton, 32}}},
        {"the main column always", 0, true, {main}, {{Type::doubleBig, 1}}},
        {"the member bit alone for an administrator", 2, true, {main, member}, {{Type::doubleBig, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const RecordColumnLists made = RecordRowStyleBuilder::columnLists(c.columns, c.admin);
        EXPECT_EQ(kindsAndTags(made.record), c.record);
        EXPECT_EQ(kindsAndTags(made.group), c.group);
        EXPECT_EQ(
            kindsAndTags(made.nonWorking),
            (QList<std::pair<Type, qint64>>{{Type::image, 8}, {Type::double_, 1}, {Type::double_, 32}}));
    }
    // Fixed columns are fixed; the others share by ratio.
    const RecordColumnLists all = RecordRowStyleBuilder::columnLists(kAllColumns, true);
    EXPECT_TRUE(all.record[2].isFixedWidth());
    EXPECT_EQ(all.record[2].maxWidth, 26);
    EXPECT_FALSE(all.record[0].isFixedWidth());
    EXPECT_EQ(all.record[0].widthRatio, 0.7);

    // The signed-in member decides for the settings' own bits.
    preferences().setRecordsColumns(kAllColumns);
    EXPECT_EQ(builder->columnLists().record.size(), 6);
    signIn(TeamMember::Role::admin);
    EXPECT_EQ(builder->columnLists().record.size(), 7);
}

TEST_F(RecordRowStyleBuilderTest, theMainColumnFollowsTheGrouping) {
    TimedTaskRecord* monday = grouped(worked(design, 3600));
    const struct {
        const char* sentence;
        int grouping;
        QString text;
        QString sublabel;
    } cases[] = {
        {"by day: the task over category and project", 0, QStringLiteral("Design"),
         QStringLiteral("Clients: Web")},
        {"by project: the task over the date", 1, QStringLiteral("Design"), QStringLiteral("3/18/24")},
        {"by task: the date over the weekday", 2, QStringLiteral("3/18/24"), QStringLiteral("Monday")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setRecordsGrouping(c.grouping);
        const RecordRowStyle style = styleOf(*monday);
        const RecordColumnStyle* main = style.column(Column::mainColumn);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->text, c.text);
        EXPECT_EQ(main->sublabel, c.sublabel);
        EXPECT_EQ(main->color, named("cellTitleColor"));
        EXPECT_EQ(main->sublabelColor, named("cellSubtitleColor"));
        EXPECT_EQ(main->icon, std::nullopt);
        EXPECT_EQ(main->sublabelIcon, std::nullopt);
    }

    // A project without a category, an unbillable team task.
    TimedTask* support = task(QStringLiteral("Support"), project(QStringLiteral("Intern")));
    support->setValue(QStringLiteral("source"), 1);
    support->setValue(QStringLiteral("billable"), false);
    preferences().setRecordsGrouping(0);
    const RecordRowStyle style = styleOf(*grouped(worked(support, 60)));
    EXPECT_EQ(style.column(Column::mainColumn)->sublabel, QStringLiteral("Intern"));
    EXPECT_EQ(style.column(Column::mainColumn)->icon, QStringLiteral("CellNonBillableIconTemplate"));
    EXPECT_EQ(style.column(Column::mainColumn)->sublabelIcon, QStringLiteral("CellTeamIconTemplate"));
}

TEST_F(RecordRowStyleBuilderTest, theBillingDotShowsTheStateOfBillableRecords) {
    TimedTask* internal = task(QStringLiteral("Internal"), web);
    internal->setValue(QStringLiteral("billable"), false);
    const struct {
        const char* sentence;
        ATask* task;
        std::optional<TaskRecordBillingState> state;
        bool running;
        RowColor color;
        bool filled;
    } cases[] = {
        {"unbilled billable work is a green ring", design, TaskRecordBillingState::unbilled, false,
         resolvedNamed("textStateAllFine"), false},
        {"work without a state counts as unbilled", design, std::nullopt, false,
         resolvedNamed("textStateAllFine"), false},
        {"billed work is an orange disc", design, TaskRecordBillingState::billed, false,
         resolvedNamed("textStateWarning"), true},
        {"paid work is a green disc", design, TaskRecordBillingState::paid, false,
         resolvedNamed("textStateAllFine"), true},
        {"unbillable work is grey, filled once billed", internal, TaskRecordBillingState::billed, false,
         resolvedNamed("taskBackgroundColor_macOS"), true},
        {"unbillable unbilled work is a grey ring", internal, std::nullopt, false,
         resolvedNamed("taskBackgroundColor_macOS"), false},
        {"a running record's dot is clear", design, TaskRecordBillingState::paid, true, RowColor::fixed(0, 0),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TimedTaskRecord* made =
            grouped(c.running ? record(c.task, at(2024, 3, 20, 11), std::nullopt) : worked(c.task, 3600));
        made->setValue(QStringLiteral("billingState"), c.state ? QVariant(qint64(*c.state)) : QVariant());
        const RecordRowStyle style = styleOf(*made);
        const RecordColumnStyle* dot = style.column(Column::stateColumn);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->kind, RecordColumnStyle::Kind::state);
        EXPECT_EQ(dot->color->rgb & 0xFFFFFF, c.color.rgb & 0xFFFFFF);
        EXPECT_EQ(dot->color->alpha, c.color.alpha);
        EXPECT_EQ(dot->filled, c.filled);
    }
}

TEST_F(RecordRowStyleBuilderTest, aRunningRecordShowsItsTaskColourAndNoBar) {
    TimedTaskRecord* running = grouped(record(design, at(2024, 3, 20, 11), std::nullopt));
    const RecordRowStyle style = styleOf(*running);
    EXPECT_FALSE(style.showProgress);
    EXPECT_EQ(style.cellColor, RowColor::fixed(design->color().hexColor()));
    EXPECT_NE(style.cellColor, named("recordCellBackgroundColor_macOS"));
    // Readable on the project's blue: not the named colour.
    EXPECT_TRUE(style.column(Column::mainColumn)->color->name.isEmpty());
    EXPECT_EQ(*style.column(Column::durationColumn)->text, QStringLiteral("01:00"));

    const RecordRowStyle finished = styleOf(*grouped(worked(design, 3600)));
    EXPECT_TRUE(finished.showProgress);
    EXPECT_EQ(finished.cellColor, named("recordCellBackgroundColor_macOS"));
    EXPECT_EQ(finished.highlightColor, named("taskSelectionColor"));
    EXPECT_EQ(finished.emptyProgressColor, named("buttonColor"));
    EXPECT_EQ(finished.column(Column::mainColumn)->color, named("cellTitleColor"));
}

TEST_F(RecordRowStyleBuilderTest, theBarIsTheRecordsShareOfItsGroup) {
    const struct {
        const char* sentence;
        QList<qint64> seconds;
        bool revenue;
        double progress;
    } cases[] = {
        {"the only record of its group fills the bar", {3600}, false, 1.0},
        {"a quarter of the group's time", {900, 2700}, false, 0.25},
        {"a record of nothing in a group of nothing", {0}, false, 0.0},
        {"a record of nothing beside others", {0, 3600}, false, 0.0},
        {"revenue shares with show-revenue on", {1800, 5400}, true, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setShowRevenue(c.revenue);
        auto group = std::make_shared<RecordGroup>();
        TimedTaskRecord* first = nullptr;
        for (const qint64 seconds : c.seconds) {
            TimedTaskRecord* made = grouped(worked(design, seconds), group);
            first = first ? first : made;
        }
        EXPECT_DOUBLE_EQ(styleOf(*first).progress, c.progress);
    }
}

TEST_F(RecordRowStyleBuilderTest, theFigureColumnsFollowShowRevenue) {
    TimedTaskRecord* made = grouped(worked(design, 5400));
    RecordRowStyle style = styleOf(*made);
    EXPECT_EQ(style.column(Column::durationColumn)->text, QStringLiteral("01:30"));
    EXPECT_EQ(style.column(Column::revenueColumn)->text, QStringLiteral("€150.00"));
    EXPECT_EQ(style.column(Column::timeColumn)->text, QStringLiteral("8:00\u202fAM\n9:30\u202fAM"));
    preferences().setShowRevenue(true);
    style = styleOf(*made);
    EXPECT_EQ(style.column(Column::durationColumn)->text, QStringLiteral("€150.00"));

    // Columns the row's list lacks are not filled.
    const std::optional<RecordRowStyle> narrow =
        builder->recordStyle(*made, RecordRowStyleBuilder::columnLists(0, false).record, {});
    ASSERT_TRUE(narrow.has_value());
    EXPECT_EQ(narrow->columns.size(), 1);
}

TEST_F(RecordRowStyleBuilderTest, theMemberColumnNamesTheTeamRecordsMember) {
    members.setMembers({member(QStringLiteral("m-2"), QStringLiteral("Grace")),
                        member(QStringLiteral("m-1"), QStringLiteral("Ada"), true)});
    const struct {
        const char* sentence;
        qint64 source;
        QString user;
        QString shown;
    } cases[] = {
        {"a team record of a listed member", 1, QStringLiteral("m-2"), QStringLiteral("Grace")},
        {"this device's member counts as the local user", 1, QStringLiteral("ID_LOCAL_USER"),
         QStringLiteral("Ada")},
        {"this device's member is not found by its id", 1, QStringLiteral("m-1"), QStringLiteral("-")},
        {"a member missing from the list", 1, QStringLiteral("m-9"), QStringLiteral("-")},
        {"a local record", 0, QStringLiteral("m-2"), QStringLiteral("-")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TimedTaskRecord* made = grouped(worked(design, 60, c.user));
        made->setValue(QStringLiteral("source"), c.source);
        EXPECT_EQ(styleOf(*made).column(Column::memberColumn)->text, c.shown);
    }
}

TEST_F(RecordRowStyleBuilderTest, recordsOfArchivedProjectsAreHatched) {
    TimedTask* sub = subtask(QStringLiteral("Mockups"), design);
    web->setValue(QStringLiteral("completedDate"), at(2024, 3, 19, 9));
    for (ATask* on : {static_cast<ATask*>(design), static_cast<ATask*>(sub)}) {
        SCOPED_TRACE(on->displayName().toStdString());
        EXPECT_EQ(styleOf(*grouped(worked(on, 60))).archivedColor, named("titleColor", 0.05));
    }
    web->setValue(QStringLiteral("completedDate"), QVariant());
    EXPECT_EQ(styleOf(*grouped(worked(sub, 60))).archivedColor, std::nullopt);
}

TEST_F(RecordRowStyleBuilderTest, incompleteRecordsAreNotFilled) {
    EXPECT_EQ(builder->recordStyle(*worked(design, 60), lists.record, {}), std::nullopt);
    EXPECT_EQ(builder->recordStyle(*grouped(record(design, std::nullopt, 60)), lists.record, {}),
              std::nullopt);
    EXPECT_EQ(builder->recordStyle(*grouped(worked(nullptr, 60)), lists.record, {}), std::nullopt);
}

TEST_F(RecordRowStyleBuilderTest, anAbsenceDayShowsItsTypeAndForAnAdministratorItsMember) {
    members.setMembers({member(QStringLiteral("m-2"), QStringLiteral("Grace"))});
    NonWorkingRecord* leave = absence(at(2024, 3, 18, 0), at(2024, 3, 19, 23, 59), QStringLiteral("m-2"));
    leave->setValue(QStringLiteral("source"), 1);
    NonWorkingRecord* everyone =
        absence(at(2024, 3, 18, 0), at(2024, 3, 18, 23, 59), QStringLiteral("ALL_USERS"));
    everyone->setValue(QStringLiteral("source"), 1);
    everyone->setValue(QStringLiteral("subtype"), 3);
    everyone->setValue(QStringLiteral("note"), QStringLiteral("Founding day"));
    const QDateTime monday = at(2024, 3, 18, 12);
    const struct {
        const char* sentence;
        std::optional<TeamMember::Role> role;
        NonWorkingRecord* record;
        int grouping;
        QString image;
        QString title;
        std::optional<QString> note;
        QString text;
        QString sublabel;
    } cases[] = {
        {"without a subtype a vacation; the day text alone when signed out", std::nullopt, leave, 0,
         QStringLiteral("NonWorkingVacation"), QStringLiteral("Vacation"), std::nullopt,
         QStringLiteral("Day 1/2"), QString()},
        {"a member who is no administrator sees the day text", TeamMember::Role::user, leave, 0,
         QStringLiteral("NonWorkingVacation"), QStringLiteral("Vacation"), std::nullopt,
         QStringLiteral("Day 1/2"), QString()},
        {"an administrator sees the member over the day", TeamMember::Role::admin, leave, 0,
         QStringLiteral("NonWorkingVacation"), QStringLiteral("Vacation"), std::nullopt,
         QStringLiteral("Grace"), QStringLiteral("Day 1/2")},
        {"an absence of everyone", TeamMember::Role::admin, everyone, 0,
         QStringLiteral("NonWorkingPublicHoliday"), QStringLiteral("Public holiday"),
         QStringLiteral("Founding day"), QStringLiteral("All members"), QStringLiteral("1 day")},
        {"outside day groups the day text has the date", std::nullopt, leave, 1,
         QStringLiteral("NonWorkingVacation"), QStringLiteral("Vacation"), std::nullopt,
         QStringLiteral("3/18/24, Day 1/2"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.role)
            signIn(*c.role);
        else
            model->teamSession().setMember(std::nullopt);
        preferences().setRecordsGrouping(c.grouping);
        const RecordRowStyle style = builder->nonWorkingStyle(NonWorkingDayCellData(c.record, monday),
                                                              lists.nonWorking, members.members(), {});
        EXPECT_FALSE(style.showProgress);
        EXPECT_EQ(style.cellColor, named("recordCellBackgroundColor_macOS"));
        EXPECT_EQ(style.column(Column::stateColumn)->image, c.image);
        EXPECT_EQ(style.column(Column::mainColumn)->text, c.title);
        EXPECT_EQ(style.column(Column::mainColumn)->icon, QStringLiteral("CellTeamIconTemplate"));
        EXPECT_EQ(style.column(Column::mainColumn)->sublabel.value_or(QString()), c.note.value_or(QString()));
        EXPECT_EQ(style.column(Column::durationColumn)->text, c.text);
        EXPECT_EQ(style.column(Column::durationColumn)->sublabel, c.sublabel);
    }
}

TEST_F(RecordRowStyleBuilderTest, aDayHeaderOffersTheOvertimeOfAtLeastAMinute) {
    const struct {
        const char* sentence;
        qint64 worked;
        int grouping;
        bool revenue;
        std::optional<QString> button;
        RowColor color;
    } cases[] = {
        {"half an hour over", 8 * 3600 + 1800, 0, false, QStringLiteral("+00:30"), named("textStateWarning")},
        {"a quarter under", 7 * 3600 + 2700, 0, false, QStringLiteral("-00:15"), named("textStateNeutral")},
        {"exactly a minute over", 8 * 3600 + 60, 0, false, QStringLiteral("+00:01"),
         named("textStateWarning")},
        {"59 seconds over", 8 * 3600 + 59, 0, false, std::nullopt, RowColor()},
        {"grouped by project", 9 * 3600, 1, false, std::nullopt, RowColor()},
        {"showing revenue", 9 * 3600, 0, true, std::nullopt, RowColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setRecordsGrouping(c.grouping);
        preferences().setShowRevenue(c.revenue);
        RecordGroup day;
        day.title = QStringLiteral("Monday");
        day.subtitle = QStringLiteral("3/18/24");
        day.timeStart = at(2024, 3, 18, 8);
        day.timeEnd = at(2024, 3, 18, 8).addSecs(c.worked);
        day.expectedTime = 8 * 3600;
        // Running: counted unrounded, up to now.
        TimedTaskRecord* made = record(design, at(2024, 3, 20, 12).addSecs(-c.worked), std::nullopt);
        day.entries.append(made);
        const RecordRowStyle style = builder->groupStyle(day, lists.group);
        EXPECT_EQ(style.additionalTopInsets, 14);
        EXPECT_FALSE(style.showProgress);
        EXPECT_EQ(style.highlightColor.alpha, 0);
        EXPECT_EQ(style.column(Column::mainColumn)->text, QStringLiteral("Monday"));
        EXPECT_EQ(style.column(Column::mainColumn)->color, named("titleColor"));
        const RecordColumnStyle* total = style.column(Column::durationColumn);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->kind, RecordColumnStyle::Kind::textButton);
        EXPECT_EQ(total->buttonTitle.value_or(QStringLiteral("none")).toStdString(),
                  c.button.value_or(QStringLiteral("none")).toStdString());
        if (c.button)
            EXPECT_EQ(total->buttonColor, c.color);
        else
            EXPECT_EQ(total->buttonColor, std::nullopt);
        if (c.revenue)
            EXPECT_EQ(total->text, style.column(Column::revenueColumn)->text);
        else
            EXPECT_EQ(total->text, QStringLiteral("%1:%2")
                                       .arg(c.worked / 3600, 2, 10, QLatin1Char('0'))
                                       .arg(c.worked % 3600 / 60, 2, 10, QLatin1Char('0')));
    }
}

TEST_F(RecordRowStyleBuilderTest, aGroupHeaderShowsItsFirstStartAndLastEndAsDaysWhenTheyDiffer) {
    const struct {
        const char* sentence;
        QDateTime start;
        QDateTime end;
        QString text;
    } cases[] = {
        {"one day: the times", at(2024, 3, 18, 8), at(2024, 3, 18, 17, 30),
         QStringLiteral("8:00\u202fAM\n5:30\u202fPM")},
        {"a project over days: the days", at(2024, 3, 18, 11, 5), at(2024, 3, 20, 11, 2),
         QStringLiteral("3/18/24\n3/20/24")},
        // A day still to be worked spans its midnight alone.
        {"a day without records: no times", at(2024, 3, 18, 0), at(2024, 3, 18, 0), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        RecordGroup group;
        group.title = QStringLiteral("Web");
        group.timeStart = c.start;
        group.timeEnd = c.end;
        if (!c.text.isEmpty())
            group.entries.append(record(design, c.start, c.start.secsTo(c.end)));
        const RecordRowStyle style = builder->groupStyle(group, lists.group);
        ASSERT_NE(style.column(Column::timeColumn), nullptr);
        EXPECT_EQ(style.column(Column::timeColumn)->text, c.text);
    }

    // The day of a running record ends now, as the record's row says, not at the time of the
    // list's last build.
    RecordGroup today;
    today.timeStart = at(2024, 3, 20, 8);
    today.timeEnd = at(2024, 3, 20, 11);
    today.entries.append(record(design, today.timeStart, std::nullopt));
    EXPECT_EQ(builder->groupStyle(today, lists.group).column(Column::timeColumn)->text,
              QStringLiteral("8:00\u202fAM\n") + localized(QStringLiteral("NowRecordDate")));
}

TEST_F(RecordRowStyleBuilderTest, anAppliedRecordRowPaintsItsCardBillingDotAndWholeTitle) {
    TimedTaskRecord* made = grouped(worked(design, 3600));
    made->setValue(QStringLiteral("billingState"), qint64(TaskRecordBillingState::billed));
    RecordsCell cell;
    cell.resize(600, RecordsCell::rowHeight);
    cell.apply(styleOf(*made));
    RecordsCellView* dot = cell.columnView(Column::stateColumn);
    ASSERT_NE(dot, nullptr);
    const QImage image = cell.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint centre = dot->stateView()->mapTo(&cell, dot->stateView()->rect().center());
    EXPECT_EQ(image.pixelColor(centre).rgb(), NamedColors::named(QStringLiteral("textStateWarning")).rgb());
    EXPECT_EQ(cell.columnView(Column::mainColumn)->label()->text(), QStringLiteral("Design"));
    EXPECT_FALSE(cell.progressView()->isHidden());
    EXPECT_EQ(image.pixelColor(cell.width() / 2, RecordsCell::rowHeight - 3).rgb(),
              NamedColors::named(QStringLiteral("taskBackgroundColor_macOS")).rgb());
    // Both lines of the title and of the times fit under the bar.
    for (qint64 column : {Column::mainColumn, Column::timeColumn}) {
        const RecordsCellView* view = cell.columnView(column);
        ASSERT_NE(view, nullptr);
        EXPECT_GE(view->height(), view->contentHeight()) << column;
        EXPECT_LE(view->geometry().bottom(), cell.height()) << column;
    }
}

// Each absence kind has a picture of its own, drawn in the row's title colour of the light and
// of the dark appearance, and in the selection colour while its row is selected.
TEST_F(RecordRowStyleBuilderTest, everyAbsenceKindShowsItsOwnPictureInEachLook) {
    Theme& theme = Theme::shared();
    const AppearanceMode::Appearance before = theme.appearanceMode().preferredAppearance();
    const struct {
        const char* look;
        int appearance;
        bool selected;
        const char* ink;
    } looks[] = {
        {"light", 1, false, "cellTitleColor"},
        {"dark", 0, false, "cellTitleColor"},
        {"selected", 1, true, "taskSelectionColor"},
    };
    QList<QImage> pictures;
    for (qint64 subtype = 0; subtype <= 5; ++subtype) {
        NonWorkingRecord* day = absence(at(2024, 3, 18, 0), at(2024, 3, 18, 23, 59));
        day->setValue(QStringLiteral("subtype"), subtype);
        for (const auto& look : looks) {
            SCOPED_TRACE(testing::Message() << "subtype " << subtype << ", " << look.look);
            theme.apply(look.appearance);
            RecordsCell cell;
            cell.resize(600, RecordsCell::rowHeight);
            cell.apply(builder->nonWorkingStyle(NonWorkingDayCellData(day, at(2024, 3, 18, 12)),
                                                lists.nonWorking, members.members(), {}));
            cell.setHighlighted(look.selected);
            const RecordsCellView* column = cell.columnView(Column::stateColumn);
            ASSERT_NE(column, nullptr);
            const QImage picture = column->image().convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(picture.isNull());
            const QRgb ink = NamedColors::named(QString::fromLatin1(look.ink)).rgb();
            int inked = 0;
            int other = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    if (qAlpha(pixel) == 255)
                        ++((pixel & RGB_MASK) == (ink & RGB_MASK) ? inked : other);
                }
            }
            EXPECT_GT(inked, 20);
            EXPECT_EQ(other, 0);
            if (look.appearance == 1 && !look.selected)
                pictures.append(picture);
        }
    }
    theme.apply(before == AppearanceMode::Appearance::dark    ? 0
                : before == AppearanceMode::Appearance::light ? 1
                                                              : -1);
    for (qsizetype i = 0; i < pictures.size(); ++i)
        for (qsizetype j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "subtypes " << i << " and " << j << " look alike";
}
