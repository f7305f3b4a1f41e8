#include "../model/PropertyListReader.h"
#include "../model/RecordsFixture.h"

#include "app/Classes/model/BillableItems.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/records/RecordsActions.h"
#include "app/Classes/records/RecordsClipboard.h"
#include "app/Classes/settings/DateFormatter.h"

#include "platform/objectstore/UndoManager.h"

#include <QtCore/QMimeData>

// Office: Web holds the billable task Design (100 an hour, times shown) with two records on
// Monday 18 March, and the task Trips with one trip; a vacation from that Monday.
class RecordsClipboardTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        clipboard = std::make_unique<RecordsClipboard>(*model);
        web = project(QStringLiteral("Web"), category(QStringLiteral("Office")));
        web->setValue(QStringLiteral("trackingMode"), 0);
        design = task(QStringLiteral("Design"), web);
        design->setValue(QStringLiteral("billable"), true);
        first = record(design, at(2024, 3, 18, 8), 3600);
        first->setValue(QStringLiteral("note"), QStringLiteral("Sketches"));
        second = record(design, at(2024, 3, 18, 10), 1800);
        trips = task<MileageTask>(QStringLiteral("Trips"), web);
        trip = createNewEntity<MileageTaskRecord>(*view);
        trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 12));
        trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 13));
        trip->setToOne(QStringLiteral("relatedTask"), trips);
        vacation = absence(at(2024, 3, 18, 0), at(2024, 3, 22, 23, 59, 59));
        ASSERT_TRUE(view->save());
    }

    std::unique_ptr<QMimeData> copied(const QList<ATaskRecord*>& records, const QStringList& identifiers,
                                      bool showRevenue = false) {
        return std::unique_ptr<QMimeData>(clipboard->mimeData(records, identifiers, showRevenue));
    }
    static std::unique_ptr<QMimeData> withIdentifiers(const QByteArray& text) {
        auto content = std::make_unique<QMimeData>();
        content->setData(QLatin1String(RecordsClipboard::identifiersType), text);
        return content;
    }
    static QStringList lines(const QMimeData& content) { return content.text().split(QLatin1Char('\n')); }
    QString day(const QDateTime& date) { return formatter.date->string(date); }

    std::unique_ptr<RecordsClipboard> clipboard;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    MileageTask* trips = nullptr;
    TimedTaskRecord* first = nullptr;
    TimedTaskRecord* second = nullptr;
    MileageTaskRecord* trip = nullptr;
    NonWorkingRecord* vacation = nullptr;
};

TEST_F(RecordsClipboardTest, ACopyOfTimesHasALinePerRecordAndTheTotalInTheValueColumn) {
    const auto content =
        copied({first, second}, {first->uniqueID(), vacation->uniqueID(), second->uniqueID()});
    // The locale's times put a narrow no-break space before the day period.
    const QString am = QString(QChar(0x202F)) + QStringLiteral("AM");
    EXPECT_EQ(
        lines(*content),
        (QStringList{QStringLiteral("3/18/24\tOffice: Web\tDesign\t8:00%1\t9:00%1\t01:00\tSketches").arg(am),
                     QStringLiteral("3/18/24\tOffice: Web\tDesign\t10:00%1\t10:30%1\t00:30\t").arg(am),
                     QStringLiteral("\t\t\t\t\t01:30\t")}));
    EXPECT_EQ(PropertyListReader::read(content->data(QLatin1String(RecordsClipboard::identifiersType))),
              QVariant(QVariantList{first->uniqueID(), vacation->uniqueID(), second->uniqueID()}))
        << "the absence row's identifier too";
    EXPECT_EQ(RecordsClipboard::identifiers(content.get()),
              (QStringList{first->uniqueID(), vacation->uniqueID(), second->uniqueID()}))
        << "read back";
}

TEST_F(RecordsClipboardTest, ACopyOfRevenueTotalsEveryKindButShowsOnlyTheirOwnValues) {
    trip->setValue(QStringLiteral("traveledDistance"), 10000.0);
    first->setValue(QStringLiteral("note"), QVariant());
    const QStringList text = lines(*copied({first, trip}, {}, true));
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[0].split(QLatin1Char('\t')).value(5), formatCurrency(100));
    EXPECT_EQ(text[0].split(QLatin1Char('\t')).value(6), QString()) << "no note";
    EXPECT_EQ(text[2],
              QStringLiteral("\t\t\t\t\t") + formatCurrency(100 + trip->revenue()) + QLatin1Char('\t'));
    const QStringList absence = RecordsClipboard::clipboardLine(*vacation, true).split(QLatin1Char('\t'));
    EXPECT_EQ(absence.value(absence.size() - 2), QString()) << "an absence has no revenue to show";
    EXPECT_EQ(absence.value(1), QString()) << "nor a project";
}

TEST_F(RecordsClipboardTest, ACopyOfNothingHoldsTheTotalLineAndNoIdentifiers) {
    const auto content = copied({}, {});
    EXPECT_EQ(content->text(), QStringLiteral("\t\t\t\t\t00:00\t"));
    EXPECT_EQ(RecordsClipboard::identifiers(content.get()), QStringList());
    EXPECT_FALSE(RecordsClipboard::holdsIdentifiers(content.get())) << "nothing to paste";
    const QVariant items = PropertyListReader::read(content->data(QLatin1String(BillableItems::mimeType)));
    EXPECT_EQ(items.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(items.toList().isEmpty()) << "not every record of the store";
}

TEST_F(RecordsClipboardTest, TheBillableItemsAreThoseOfTheRecordRowsAsTheyWereCopied) {
    const auto content =
        copied({second, first}, {second->uniqueID(), vacation->uniqueID(), first->uniqueID()});
    const QString secondID = second->uniqueID();
    const QString firstID = first->uniqueID();
    first->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 11));
    view->deleteObject(second);
    ASSERT_TRUE(view->save());
    QStringList uids;
    QList<double> durations;
    for (const QVariant& item :
         PropertyListReader::read(content->data(QLatin1String(BillableItems::mimeType))).toList()) {
        uids.append(item.toMap().value(QStringLiteral("uid")).toString());
        durations.append(item.toMap().value(QStringLiteral("duration")).toDouble());
    }
    EXPECT_EQ(uids, (QStringList{secondID, firstID})) << "a record deleted since is still there";
    EXPECT_EQ(durations, (QList<double>{1800, 3600})) << "an edited record as it was";
}

TEST_F(RecordsClipboardTest, PasteFindsTheRecordsThatStillExistAndReadsNothingElse) {
    const QByteArray pasted = RecordsClipboard::identifiersPropertyList(
        {second->uniqueID(), QStringLiteral("gone"), QStringLiteral("x')OR('1'='1"), vacation->uniqueID(),
         second->uniqueID(), QString(1000, QLatin1Char('a'))});
    EXPECT_EQ(clipboard->pastedRecords(withIdentifiers(pasted).get()),
              (QList<ATaskRecord*>{second, vacation}))
        << "unknown, overlong and repeated identifiers are passed over";
    EXPECT_TRUE(RecordsClipboard::holdsIdentifiers(
        withIdentifiers(RecordsClipboard::identifiersPropertyList({QStringLiteral("gone")})).get()))
        << "paste is offered whatever the records still exist";

    const struct {
        const char* sentence;
        QByteArray text;
    } unreadable[] = {
        {"not a property list", "a,b"},
        {"not an array", "<plist version=\"1.0\"><string>a</string></plist>"},
        {"not only texts",
         "<plist version=\"1.0\"><array><string>a</string><integer>1</integer></array></plist>"},
        {"cut short", "<plist version=\"1.0\"><array><string>a</string>"},
    };
    for (const auto& c : unreadable) {
        EXPECT_FALSE(clipboard->pastedRecords(withIdentifiers(c.text).get())) << c.sentence;
        EXPECT_FALSE(RecordsClipboard::holdsIdentifiers(withIdentifiers(c.text).get())) << c.sentence;
    }
    QMimeData plain;
    plain.setText(second->uniqueID());
    EXPECT_FALSE(clipboard->pastedRecords(&plain)) << "text alone is no copy of records";
}

TEST_F(RecordsClipboardTest, PasteCopiesOnlyWhatTheMemberMayDuplicateInOneStep) {
    design->setValue(QStringLiteral("source"), int(SourceType::team));
    design->setCompleted(true);
    ASSERT_TRUE(view->save());
    model->removeAllUndoActions();
    signIn(TeamMember::Role::user);
    const auto content = copied({first, trip}, {first->uniqueID(), trip->uniqueID(), vacation->uniqueID()});
    const std::optional<QList<ATaskRecord*>> found = clipboard->pastedRecords(content.get());
    ASSERT_TRUE(found);
    RecordsActions actions(*model);
    const QList<ATaskRecord*> copies = actions.duplicate(*found);
    ASSERT_EQ(copies.size(), 2)
        << "the trip and the member's own absence, not the completed team task's entry";
    EXPECT_EQ(copies[0]->relatedTask(), trips);
    EXPECT_EQ(view->undoManager()->undoActionName(), QStringLiteral("Duplicate"));
    model->undo();
    EXPECT_EQ(::count<ATaskRecord>(*view), 4);
}
