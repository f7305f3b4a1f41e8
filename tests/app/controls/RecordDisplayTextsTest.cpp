#include "app/Classes/controls/RecordDisplayTexts.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"

using namespace RecordDisplayTexts;

// Euros, clock-text durations, US English; now is 20 March 2024, 12:00.
class RecordDisplayTextsTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        slots = project(QStringLiteral("Slots"));
        slots->setValue(QStringLiteral("trackingMode"), 0);
        timed = task(QStringLiteral("Design"), slots);
    }

    FixedRateTask* item(std::optional<double> quantity, std::optional<double> price) {
        auto* made = task<FixedRateTask>(QStringLiteral("Item"), slots);
        made->setValue(QStringLiteral("quantity"), quantity ? QVariant(*quantity) : QVariant());
        made->setValue(QStringLiteral("fixedRate"), price ? QVariant(*price) : QVariant());
        return made;
    }
    template <class R> R* recordOf(ATask* on, const QDateTime& start, std::optional<qint64> seconds) {
        auto* made = createNewEntity<R>(*view);
        made->setValue(QStringLiteral("timeStart"), start);
        if (seconds)
            made->setValue(QStringLiteral("timeEnd"), start.addSecs(*seconds));
        made->setToOne(QStringLiteral("relatedTask"), on);
        return made;
    }

    Project* slots = nullptr;
    TimedTask* timed = nullptr;
};

TEST_F(RecordDisplayTextsTest, theTimeColumnShowsWhatTheKindOfRecordHas) {
    Project* cluster = project(QStringLiteral("Cluster"));
    cluster->setValue(QStringLiteral("trackingMode"), 1);
    Project* modeless = project(QStringLiteral("Modeless"));
    modeless->setValue(QStringLiteral("trackingMode"), QVariant());
    auto* trip = recordOf<MileageTaskRecord>(task<MileageTask>(QStringLiteral("Trip"), slots),
                                             at(2024, 3, 18, 8), 3600);
    trip->setValue(QStringLiteral("traveledDistance"), 12500.0);
    const struct {
        const char* sentence;
        ATaskRecord* record;
        QString text;
    } cases[] = {
        {"a finished time entry: start and end", record(timed, at(2024, 3, 18, 8), 5400),
         QStringLiteral("8:00\u202fAM\n9:30\u202fAM")},
        {"a running one: start and now", record(timed, at(2024, 3, 20, 11), std::nullopt),
         QStringLiteral("11:00\u202fAM\nnow")},
        {"a time entry of a cluster project",
         record(task(QStringLiteral("C"), cluster), at(2024, 3, 18, 8), 60), QStringLiteral("-")},
        {"a time entry of a project without mode",
         record(task(QStringLiteral("M"), modeless), at(2024, 3, 18, 8), 60), QStringLiteral("-")},
        {"a time entry without task", record(nullptr, at(2024, 3, 18, 8), 60), QStringLiteral("-")},
        {"a fixed-rate item: quantity and price",
         recordOf<FixedRateTaskRecord>(item(3, 50), at(2024, 3, 18), 0), QStringLiteral("3x\n€50.00")},
        {"an item without quantity",
         recordOf<FixedRateTaskRecord>(item(std::nullopt, 50), at(2024, 3, 18), 0),
         QStringLiteral("0x\n€50.00")},
        {"a trip: its distance, in miles in the United States", trip, QStringLiteral("7.77 mi")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(timeText(*row.record), row.text);
    }
}

TEST_F(RecordDisplayTextsTest, theDurationColumnRoundsFinishedRecordsOnlyAndPricesItems) {
    // Up to the quarter hour.
    timed->setValue(QStringLiteral("roundingMethod"), 2);
    timed->setValue(QStringLiteral("roundingMinutes"), 15);
    auto* absence = static_cast<ATaskRecord*>(view->insertObject(NonWorkingRecord::entityName()));
    absence->setValue(QStringLiteral("timeStart"), at(2024, 3, 18));
    absence->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 23, 59, 59));
    ATaskRecord* finished = record(timed, at(2024, 3, 18, 8), 3000);
    ATaskRecord* running = record(timed, at(2024, 3, 20, 11, 10), std::nullopt);
    const struct {
        const char* sentence;
        ATaskRecord* record;
        QString text;
    } cases[] = {
        {"a finished time entry: rounded", finished, QStringLiteral("01:00")},
        {"a running time entry: so far, unrounded", running, QStringLiteral("00:50")},
        {"a running trip: so far",
         recordOf<MileageTaskRecord>(task<MileageTask>(QStringLiteral("T"), slots), at(2024, 3, 20, 10),
                                     std::nullopt),
         QStringLiteral("02:00")},
        {"a fixed-rate item: its revenue", recordOf<FixedRateTaskRecord>(item(3, 50), at(2024, 3, 18), 0),
         QStringLiteral("€150.00")},
        {"an absence: nothing", absence, QString()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(durationText(*row.record), row.text);
    }
}

TEST_F(RecordDisplayTextsTest, moneyIsAPlainNumberWithoutACurrencyCode) {
    FixedRateTask* priced = item(1.5, 10.25);
    FixedRateTask* bare = item(std::nullopt, std::nullopt);
    auto* sold = recordOf<FixedRateTaskRecord>(priced, at(2024, 3, 18), 0);
    EXPECT_EQ(revenueText(*sold), QStringLiteral("€15.38"));
    EXPECT_EQ(priced->fixedRateText(), QStringLiteral("€10.25"));
    EXPECT_EQ(bare->fixedRateText(), QStringLiteral("€0.00")) << "a missing price is 0, with the currency";
    EXPECT_EQ(priced->quantityText(), QStringLiteral("1.5"));
    EXPECT_EQ(bare->quantityText(), QStringLiteral("0"));

    formatter.configure(QString(), 0, std::nullopt);
    EXPECT_EQ(revenueText(*sold), QStringLiteral("15.38"));
    EXPECT_EQ(priced->fixedRateText(), QStringLiteral("10.25"));
    EXPECT_EQ(bare->fixedRateText(), QStringLiteral("0"));
}

TEST_F(RecordDisplayTextsTest, aRunningRecordsTextReadsOnItsProjectsColour) {
    const QColor white = QColor::fromRgb(0xFFFFFF);
    const QColor nearBlack = QColor::fromRgb(0x101010);
    const struct {
        const char* sentence;
        std::optional<qint64> projectColor;
        QColor text;
    } cases[] = {
        {"a white project: near-black", 0xFFFFFF, nearBlack},
        {"a dark blue project: white", 0x000080, white},
        {"a project without colour counts as black: white", std::nullopt, white},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        slots->setValue(QStringLiteral("color"), row.projectColor ? QVariant(*row.projectColor) : QVariant());
        ATaskRecord* running = record(timed, at(2024, 3, 20, 11), std::nullopt);
        EXPECT_EQ(cellTitleColor(*running).rgb(), row.text.rgb());
        EXPECT_EQ(cellSubtitleColor(*running).rgb(), row.text.rgb());
    }

    slots->setValue(QStringLiteral("color"), 0xFFFFFF);
    ATaskRecord* finished = record(timed, at(2024, 3, 18, 8), 60);
    EXPECT_EQ(cellTitleColor(*finished), NamedColors::named(QStringLiteral("cellTitleColor")));
    EXPECT_NE(cellSubtitleColor(*finished), NamedColors::named(QStringLiteral("noSuchColor")))
        << "the subtitle colour is a named colour of its own";
    EXPECT_EQ(textColor(*finished, QStringLiteral("noSuchColor")).rgb(), QColor::fromRgb(0xFF2D55).rgb())
        << "the system pink";
}

TEST_F(RecordDisplayTextsTest, theBillingDotShowsTheStateOfABillableTasksRecords) {
    const QColor grey = NamedColors::named(QStringLiteral("taskBackgroundColor_macOS"));
    const QColor orange = NamedColors::named(QStringLiteral("textStateWarning"));
    const QColor green = NamedColors::named(QStringLiteral("textStateAllFine"));
    const struct {
        const char* sentence;
        bool billable;
        std::optional<int> state;
        bool running;
        QColor color;
        bool filled;
    } cases[] = {
        {"an unbillable task's unbilled record: grey, hollow", false, 0, false, grey, false},
        {"an unbillable task's paid record: grey, filled", false, 2, false, grey, true},
        {"a billable task's unbilled record: green, hollow", true, 0, false, green, false},
        {"a record without state: green, hollow", true, std::nullopt, false, green, false},
        {"a billed record: orange, filled", true, 1, false, orange, true},
        {"a paid record: green, filled", true, 2, false, green, true},
        {"a running billed record: clear, filled", true, 1, true, QColor(Qt::transparent), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        timed->setValue(QStringLiteral("billable"), row.billable);
        ATaskRecord* made =
            record(timed, at(2024, 3, 20, 9), row.running ? std::nullopt : std::optional<qint64>(60));
        made->setValue(QStringLiteral("billingState"), row.state ? QVariant(*row.state) : QVariant());
        const BillingDot dot = billingDot(*made);
        EXPECT_EQ(dot.color, row.color);
        EXPECT_EQ(dot.filled, row.filled);
    }
    EXPECT_NE(orange, green);
    EXPECT_NE(grey, green);
}
