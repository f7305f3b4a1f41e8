#include "app/Classes/records/RecordsTotals.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

class RecordsTotalsTest : public RecordsFixture {
protected:
    QString duration(double seconds) const { return formatter.duration->stringFrom(seconds, true); }
    // A day's group with the record of `seconds` and the time the day expects.
    RecordsListRow day(const QString& key, qint64 seconds, double expected) {
        auto group = std::make_shared<RecordGroup>();
        group->key = key;
        group->expectedTime = expected;
        group->entries.append(record(design, at(2024, 3, 18, 8), seconds));
        return group;
    }

    void SetUp() override {
        RecordsFixture::SetUp();
        design = task(QStringLiteral("Design"), project(QStringLiteral("Web")));
    }
    TimedTask* design = nullptr;
};

TEST_F(RecordsTotalsTest, theSubtitleSetsTheTrackedTimeAgainstTheExpectedOne) {
    const QString tracked = localized(QStringLiteral("MainNavRecordsSubtitle"));
    const QString overtime = localized(QStringLiteral("MainNavRecordsSubtitleOvertime"));
    const QString missing = localized(QStringLiteral("MainNavRecordsSubtitleMissing"));
    const struct {
        const char* sentence;
        bool gaps;
        QList<std::pair<qint64, double>> days;
        QString wanted;
    } cases[] = {
        {"as much as expected is nothing missing",
         true,
         {{28800, 28800}},
         tracked.arg(duration(28800)) + QStringLiteral(", ") + missing.arg(duration(0))},
        {"more than expected is overtime",
         true,
         {{28800, 28800}, {32400, 28800}},
         tracked.arg(duration(61200)) + QStringLiteral(", ") + overtime.arg(duration(3600))},
        {"less is missing",
         true,
         {{21600, 28800}},
         tracked.arg(duration(21600)) + QStringLiteral(", ") + missing.arg(duration(7200))},
        {"without gaps only the tracked time", false, {{21600, 28800}}, tracked.arg(duration(21600))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        preferences().setRecordsShowGaps(c.gaps);
        QList<RecordsListRow> rows;
        for (const auto& [seconds, expected] : c.days)
            rows.append(day(QString::number(rows.size()), seconds, expected));
        EXPECT_EQ(RecordsTotals::subtitle(rows, preferences()), c.wanted);
    }
}
