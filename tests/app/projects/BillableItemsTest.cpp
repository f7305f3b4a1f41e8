#include "../model/ProjectsFixture.h"
#include "../model/PropertyListReader.h"

#include "app/Classes/model/BillableItems.h"

#include <limits>

// Office holds Web with the billable tasks Design (its billable sub-task Sketch) and Copy,
// and the unbilled task Chat; Loose has no category.
class BillableItemsTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = billable(task(QStringLiteral("Design"), web));
        sketch = billable(subtask(QStringLiteral("Sketch"), design));
        sketch->setValue(QStringLiteral("hourlyRate"), 80.0);
        copy = billable(task(QStringLiteral("Copy"), web));
        chat = task(QStringLiteral("Chat"), web);
        chat->setValue(QStringLiteral("billable"), false);
        loose = project(QStringLiteral("Loose"));
        odd = billable(task(QStringLiteral("Odd"), loose));
    }

    template <class T> static T* billable(T* task) {
        task->setValue(QStringLiteral("billable"), true);
        return task;
    }
    static QVariantList items(const QList<ATaskRecord*>& records) {
        return PropertyListReader::read(BillableItems::propertyList(records)).toList();
    }
    static QVariantMap party(const char* uid, const QString& name) {
        return {{QStringLiteral("uid"), QLatin1String(uid)}, {QStringLiteral("name"), name}};
    }

    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    Project* loose = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* copy = nullptr;
    TimedTask* chat = nullptr;
    TimedTask* odd = nullptr;
};

TEST_F(BillableItemsTest, ARecordOfASubtaskIsAnInvoiceLineOfItsParentsProject) {
    ATaskRecord* record = worked(sketch, 1800);
    const QVariantList list = items({record});
    ASSERT_EQ(list.size(), 1);
    const QVariantMap item = list.first().toMap();
    EXPECT_EQ(item.value(QStringLiteral("client")).toMap(),
              (QVariantMap{{QStringLiteral("uid"), office->uniqueID()},
                           {QStringLiteral("name"), QStringLiteral("Office")}}));
    EXPECT_EQ(item.value(QStringLiteral("project")).toMap(),
              (QVariantMap{{QStringLiteral("uid"), web->uniqueID()},
                           {QStringLiteral("name"), QStringLiteral("Web")}}));
    EXPECT_EQ(item.value(QStringLiteral("subProject")).toMap(),
              (QVariantMap{{QStringLiteral("uid"), sketch->uniqueID()},
                           {QStringLiteral("name"), QStringLiteral("Design: Sketch")}}));
    EXPECT_EQ(item.value(QStringLiteral("uid")).toString(), record->uniqueID());
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("rate")).toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("costs")).toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("duration")).toDouble(), 1800.0);
    EXPECT_EQ(item.value(QStringLiteral("startDate")).toDateTime(), at(2024, 3, 18, 8));
    EXPECT_EQ(item.value(QStringLiteral("endDate")).toDateTime(), at(2024, 3, 18, 8, 30));
    EXPECT_EQ(item.value(QStringLiteral("type")).toString(), QStringLiteral("TLTimedRecording"));
    EXPECT_EQ(item.value(QStringLiteral("label")).toString(), QStringLiteral("-"));
    EXPECT_EQ(item.value(QStringLiteral("user")).toString(), QStringLiteral("me"));
}

TEST_F(BillableItemsTest, MissingPartsAreMarkedAndLeftOut) {
    ATaskRecord* running = record(odd, at(2024, 3, 20, 11), std::nullopt);
    odd->setValue(QStringLiteral("hourlyRate"), QVariant());
    const QVariantMap item = items({running}).first().toMap();
    EXPECT_EQ(item.value(QStringLiteral("client")).toMap(), party("-", QStringLiteral("No category")))
        << "a project without category";
    EXPECT_FALSE(item.contains(QStringLiteral("endDate"))) << "a running record";
    EXPECT_TRUE(item.contains(QStringLiteral("startDate")));
    EXPECT_FALSE(item.contains(QStringLiteral("rate"))) << "a timed task without a rate";

    auto* prints = billable(task<FixedRateTask>(QStringLiteral("Prints"), web));
    auto* item2 = model->createFixedRateSubTask(prints, QStringLiteral("Poster"));
    ATaskRecord* fixed = item2->sortedRecords(true).value(0);
    ASSERT_NE(fixed, nullptr);
    const QVariantMap line = items({fixed}).first().toMap();
    EXPECT_EQ(line.value(QStringLiteral("type")).toString(), QStringLiteral("TLFixedRecording"));
    EXPECT_EQ(line.value(QStringLiteral("rate")), line.value(QStringLiteral("costs")));
}

TEST_F(BillableItemsTest, NamesThatLookLikeMarkupStayText) {
    web->setValue(QStringLiteral("name"), QStringLiteral("<b>R&D</b> ]]>"));
    const QVariantMap item = items({worked(copy, 60)}).first().toMap();
    EXPECT_EQ(item.value(QStringLiteral("project")).toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("<b>R&D</b> ]]>"));
}

TEST_F(BillableItemsTest, ANumberThatIsNoneIsWrittenAsZero) {
    copy->setValue(QStringLiteral("hourlyRate"), std::numeric_limits<double>::quiet_NaN());
    const QVariantMap item = items({worked(copy, 60)}).first().toMap();
    EXPECT_EQ(item.value(QStringLiteral("rate")).toDouble(), 0.0);
    EXPECT_TRUE(std::isfinite(item.value(QStringLiteral("costs")).toDouble()));
}

TEST_F(BillableItemsTest, TheRecordsOfASelectionAreThoseOfItsBillableTasks) {
    ATaskRecord* first = worked(design, 60);
    ATaskRecord* second = record(sketch, at(2024, 3, 19, 9), 60);
    ATaskRecord* third = record(copy, at(2024, 3, 1, 9), 60);
    worked(chat, 60);
    ATaskRecord* elsewhere = worked(odd, 60);
    EXPECT_EQ(BillableItems::records(*model, {office}), (QList<ATaskRecord*>{third, first, second}))
        << "everything below the category, by start, the unbilled task left out";
    EXPECT_EQ(BillableItems::records(*model, {design}), (QList<ATaskRecord*>{first, second}));
    EXPECT_EQ(BillableItems::records(*model, {chat}), QList<ATaskRecord*>{});
    EXPECT_EQ(BillableItems::records(*model, {}), QList<ATaskRecord*>{}) << "no selection, no records";
    EXPECT_EQ(BillableItems::records(*model, {loose, copy}), (QList<ATaskRecord*>{third, elsewhere}));
}

TEST_F(BillableItemsTest, ThePropertyListIsCompact) {
    const QByteArray text = BillableItems::propertyList({worked(copy, 60), worked(design, 60)});
    EXPECT_FALSE(text.contains("\n<")) << text.constData();
    EXPECT_TRUE(text.startsWith("<?xml")) << text.constData();
    EXPECT_TRUE(text.contains("<!DOCTYPE plist")) << text.constData();
    EXPECT_EQ(items({}), QVariantList{}) << "an empty array is still a list";
    EXPECT_TRUE(PropertyListReader::read(BillableItems::propertyList({})).isValid());
}
