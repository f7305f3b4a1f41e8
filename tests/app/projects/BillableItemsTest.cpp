#include "../model/ProjectsFixture.h"
#include "../model/PropertyListReader.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"

#include <QtCore/QTimeZone>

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

// The lines read from the store as values are those of the records made into objects, in
// their order: saved rows, unsaved changes over them and rows another context saved.
TEST_F(BillableItemsTest, TheLinesOfASelectionAreThoseOfItsRecords) {
    auto* trips = billable(task<MileageTask>(QStringLiteral("Trips"), web));
    trips->setValue(QStringLiteral("kilometerRate"), 0.3);
    auto* trip = createNewEntity<MileageTaskRecord>(*view);
    trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 12));
    trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 13));
    trip->setValue(QStringLiteral("traveledDistance"), 12500.0);
    trip->setToOne(QStringLiteral("relatedTask"), trips);
    auto* prints = billable(task<FixedRateTask>(QStringLiteral("Prints"), web));
    prints->setValue(QStringLiteral("fixedRate"), 25.0);
    prints->setValue(QStringLiteral("quantity"), 2.0);
    ASSERT_NE(model->createFixedRateSubTask(prints, QStringLiteral("Poster")), nullptr);
    Project* gone = project(QStringLiteral("Gone"), office);
    worked(billable(task(QStringLiteral("Old"), gone)), 60);
    gone->setValue(QStringLiteral("revision"), -1);
    // Made in another order than they sort in: the same start and end on two tasks, which
    // their sort index decides, and the same start with two ends.
    worked(sketch, 1800);
    worked(design, 1800);
    worked(copy, 3600);
    worked(copy, 600);
    record(copy, at(2024, 3, 20, 9), std::nullopt);
    ATaskRecord* edited = record(copy, at(2024, 3, 1, 9), 60);
    ATaskRecord* deleted = worked(odd, 60);
    worked(chat, 60);
    ASSERT_TRUE(view->save());
    edited->setValue(QStringLiteral("timeEnd"), at(2024, 3, 1, 11));
    view->deleteObject(deleted);
    record(design, at(2024, 3, 2, 9), 120);
    saveRecordsElsewhere(copy, 3, at(2024, 3, 10, 9), 3600);

    ASSERT_EQ(BillableItems::records(*model, {office, loose}).size(), 12)
        << "every kind of record, the unsaved one and those saved elsewhere among them";
    const QList<QList<AData*>> selections{{office},        {design}, {chat}, {},     {loose, copy},
                                          {office, loose}, {prints}, {gone}, {trips}};
    for (const QList<AData*>& selection : selections) {
        const QList<ATaskRecord*> records = BillableItems::records(*model, selection);
        const BillableLines lines = BillableItems::lines(*model, selection);
        EXPECT_EQ(lines.lines.size(), records.size()) << selections.indexOf(selection);
        EXPECT_EQ(BillableItems::propertyList(lines).toStdString(),
                  BillableItems::propertyList(records).toStdString())
            << selections.indexOf(selection);
    }
}

// Numbers and dates are written as the text formatters of the earlier writer wrote them.
TEST_F(BillableItemsTest, NumbersAndDatesKeepTheirText) {
    const double numbers[] = {0.0,
                              -0.0,
                              0.1,
                              1.0 / 3.0,
                              40.25,
                              1e-4,
                              9.99e-5,
                              1e-5,
                              -3.5,
                              1.5e-7,
                              123456.789,
                              1e14 + 0.5,
                              1e15,
                              1e16,
                              1e20,
                              1e100,
                              -2.5e300,
                              5e-324,
                              999999999999999.9,
                              9007199254740993.0,
                              1.2345678901234568e17,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (const double number : numbers) {
        BillableLines lines;
        lines.tasks.append({"", "", "", true, number});
        lines.lines.append({0, number, number, std::nullopt, std::nullopt, QStringLiteral("R")});
        const QByteArray real =
            "<real>" + (std::isfinite(number) ? QByteArray::number(number, 'g', 17) : "0") + "</real>";
        EXPECT_EQ(BillableItems::propertyList(lines).count(real), 3) << real.constData();
    }
    // The last millisecond of a leap day, a moment before 1970, the first and last years
    // written as four digits and one beyond.
    const qint64 dates[] = {
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), QTimeZone::utc()).toMSecsSinceEpoch(), -500,
        QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch(),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()).toMSecsSinceEpoch(),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()};
    for (const qint64 date : dates) {
        BillableLines lines;
        lines.tasks.append({"", "", "", true, std::nullopt});
        lines.lines.append({0, 0, 0, date, date, QStringLiteral("R")});
        const QByteArray text = "<date>" +
                                QDateTime::fromMSecsSinceEpoch(date).toUTC().toString(Qt::ISODate).toUtf8() +
                                "</date>";
        EXPECT_EQ(BillableItems::propertyList(lines).count(text), 2) << text.constData();
    }
}

TEST_F(BillableItemsTest, ThePropertyListIsCompact) {
    const QByteArray text = BillableItems::propertyList({worked(copy, 60), worked(design, 60)});
    EXPECT_FALSE(text.contains("\n<")) << text.constData();
    EXPECT_TRUE(text.startsWith("<?xml")) << text.constData();
    EXPECT_TRUE(text.contains("<!DOCTYPE plist")) << text.constData();
    EXPECT_EQ(items({}), QVariantList{}) << "an empty array is still a list";
    EXPECT_TRUE(PropertyListReader::read(BillableItems::propertyList(BillableLines())).isValid());
}

// The bytes as the invoicing application has always been given them, texts with the
// characters XML escapes and beyond the Basic Multilingual Plane included.
TEST_F(BillableItemsTest, ThePropertyListKeepsItsBytes) {
    const auto named = [](ManagedObject* object, const char* uid, const QString& name) {
        object->setValue(QStringLiteral("uniqueID"), QLatin1String(uid));
        if (!name.isEmpty())
            object->setValue(QStringLiteral("name"), name);
    };
    named(office, "C1", QString::fromUtf8("Ofﬁce & <Co> \"AG\" 'x'"));
    named(web, "P1", QStringLiteral("Web\tshop\r\nnew"));
    named(loose, "P2", {});
    named(design, "T1", QString::fromUtf8("Design \xF0\x9F\x98\x80 名"));
    named(odd, "T2", {});
    design->setValue(QStringLiteral("hourlyRate"), 80.5);
    ATaskRecord* first = worked(design, 1800);
    ATaskRecord* second = record(design, at(2024, 3, 19, 9, 30), 61);
    ATaskRecord* third = worked(odd, 60);
    named(first, "R1", {});
    named(second, "R2", {});
    named(third, "R3", {});
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist version=\"1.0\"><array>"
        "<dict><key>client</key><dict>"
        "<key>name</key><string>Ofﬁce &amp; &lt;Co&gt; &quot;AG&quot; 'x'</string>"
        "<key>uid</key><string>C1</string></dict><key>costs</key><real>40.25</real>"
        "<key>duration</key><real>1800</real>"
        "<key>endDate</key><date>2024-03-18T07:30:00Z</date><key>label</key><string>-</string>"
        "<key>project</key><dict><key>name</key><string>Web\tshop\r\nnew</string>"
        "<key>uid</key><string>P1</string></dict><key>rate</key><real>80.5</real>"
        "<key>startDate</key><date>2024-03-18T07:00:00Z</date><key>subProject</key><dict>"
        "<key>name</key><string>Design 😀 名</string><key>uid</key><string>T1</string></dict>"
        "<key>type</key><string>TLTimedRecording</string><key>uid</key><string>R1</string>"
        "<key>user</key><string>me</string></dict>"
        "<dict><key>client</key><dict>"
        "<key>name</key><string>Ofﬁce &amp; &lt;Co&gt; &quot;AG&quot; 'x'</string>"
        "<key>uid</key><string>C1</string></dict>"
        "<key>costs</key><real>1.3416666666666666</real><key>duration</key><real>60</real>"
        "<key>endDate</key><date>2024-03-19T08:31:01Z</date><key>label</key><string>-</string>"
        "<key>project</key><dict><key>name</key><string>Web\tshop\r\nnew</string>"
        "<key>uid</key><string>P1</string></dict><key>rate</key><real>80.5</real>"
        "<key>startDate</key><date>2024-03-19T08:30:00Z</date><key>subProject</key><dict>"
        "<key>name</key><string>Design 😀 名</string><key>uid</key><string>T1</string></dict>"
        "<key>type</key><string>TLTimedRecording</string><key>uid</key><string>R2</string>"
        "<key>user</key><string>me</string></dict>"
        "<dict><key>client</key><dict><key>name</key><string>No category</string>"
        "<key>uid</key><string>-</string></dict>"
        "<key>costs</key><real>1.6666666666666665</real><key>duration</key><real>60</real>"
        "<key>endDate</key><date>2024-03-18T07:01:00Z</date><key>label</key><string>-</string>"
        "<key>project</key><dict><key>name</key><string>Loose</string>"
        "<key>uid</key><string>P2</string></dict><key>rate</key><real>100</real>"
        "<key>startDate</key><date>2024-03-18T07:00:00Z</date><key>subProject</key><dict>"
        "<key>name</key><string>Odd</string><key>uid</key><string>T2</string></dict>"
        "<key>type</key><string>TLTimedRecording</string><key>uid</key><string>R3</string>"
        "<key>user</key><string>me</string></dict>"
        "</array></plist>\n";
    EXPECT_EQ(BillableItems::propertyList({first, second, third}).toStdString(), expected.toStdString());
}

// A character XML cannot hold used to cut the list short; now only that character is left out.
TEST_F(BillableItemsTest, ATextWithCharactersXMLCannotHoldStillGivesAList) {
    QString name = QStringLiteral("Co\x01py");
    name.append(QChar(0xD800));
    name.append(QChar(0xFFFE));
    copy->setValue(QStringLiteral("name"), name);
    const QVariantList list = items({worked(copy, 60), worked(design, 60)});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().toMap().value(QStringLiteral("subProject")).toMap().value(QStringLiteral("name")),
              QStringLiteral("Copy"));
    EXPECT_EQ(list.last().toMap().value(QStringLiteral("subProject")).toMap().value(QStringLiteral("name")),
              QStringLiteral("Design"));
}
