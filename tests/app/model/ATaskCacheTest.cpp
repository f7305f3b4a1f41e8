#include "app/Classes/model/entities/ATaskCache.h"

#include <gtest/gtest.h>

namespace {

// What a decoded cache holds, in one comparable text.
std::string summary(const std::optional<ATaskCache>& cache) {
    if (!cache)
        return "none";
    QStringList totals;
    for (double total : {cache->totalMeRoundedTimeSpent, cache->totalMeRevenue, cache->totalRoundedTimeSpent,
                         cache->totalRevenue, cache->totalUnBilled, cache->totalUnBilledTime,
                         cache->totalBilled, cache->totalBilledTime, cache->totalPaid, cache->totalPaidTime})
        totals.append(QString::number(total, 'g', 17));
    return QStringLiteral("fresh=%1 last=%2 active=%3 totals=%4 ids=%5")
        .arg(cache->cacheFresh ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(cache->lastWorked ? cache->lastWorked->toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("-"))
        .arg(cache->activeRecordID.value_or(QStringLiteral("-")))
        .arg(totals.join(QLatin1Char(',')))
        .arg(cache->userActiveRecordIDs.join(QLatin1Char(',')))
        .toStdString();
}

const QByteArray kTotals = R"("totalBilled":0,"totalBilledTime":0,"totalMeRevenue":12.5,)"
                           R"("totalMeRoundedTimeSpent":66000,"totalPaid":0,"totalPaidTime":0,)"
                           R"("totalRevenue":-1.25e2,"totalRoundedTimeSpent":66000,"totalUnBilled":0,)"
                           R"("totalUnBilledTime":66000)";
const QString kTotalsRead = QStringLiteral("66000,12.5,66000,-125,0,66000,0,0,0,0");

// The caches the program writes, and what other writers of JSON may put there: each is read
// as the JSON says, or not at all.
TEST(ATaskCacheTest, DecodesWhatTheJsonSaysOrNothing) {
    const QString plain = QStringLiteral("fresh=true last=2024-12-01T10:10:31.000Z active=R1 totals=") +
                          kTotalsRead + QStringLiteral(" ids=U1,U2");
    const struct {
        QByteArray json;
        QString read;
    } cases[] = {
        {R"({"activeRecordID":"R1","cacheFresh":true,"lastWorked":754740631,)" + kTotals +
             R"(,"userActiveRecordIDs":["U1","U2"]})",
         plain},
        // Spaces and lines between the parts, as a pretty printer leaves them.
        {"{\n  \"activeRecordID\" : \"R1\",\n  \"cacheFresh\" : true,\t\"lastWorked\" : 754740631.0, " +
             kTotals + ",\r\n  \"userActiveRecordIDs\" : [ \"U1\" , \"U2\" ]\n}\n",
         plain},
        {R"({"activeRecordID":null,"cacheFresh":false,"lastWorked":null,)" + kTotals +
             R"(,"userActiveRecordIDs":[]})",
         QStringLiteral("fresh=false last=- active=- totals=") + kTotalsRead + QStringLiteral(" ids=")},
        {R"({"cacheFresh":true,)" + kTotals + R"(,"userActiveRecordIDs":[]})",
         QStringLiteral("fresh=true last=- active=- totals=") + kTotalsRead + QStringLiteral(" ids=")},
        // Escapes, texts beyond ASCII, keys of other versions and a key given twice.
        {R"({"activeRecordID":"R\"1\u00e9","cacheFresh":true,)" + kTotals +
             R"(,"userActiveRecordIDs":["Ü1"],"future":{"a":[1]}})",
         QStringLiteral("fresh=true last=- active=R\"1\u00e9 totals=") + kTotalsRead +
             QStringLiteral(" ids=Ü1")},
        {R"({"cacheFresh":false,"cacheFresh":true,)" + kTotals + R"(,"userActiveRecordIDs":[]})",
         QStringLiteral("fresh=true last=- active=- totals=") + kTotalsRead + QStringLiteral(" ids=")},
        // Faults: a required key missing, a wrong type, not JSON at all.
        {R"({"cacheFresh":true,"userActiveRecordIDs":[]})", QStringLiteral("none")},
        {R"({"cacheFresh":1,)" + kTotals + R"(,"userActiveRecordIDs":[]})", QStringLiteral("none")},
        {R"({"cacheFresh":true,"lastWorked":"today",)" + kTotals + R"(,"userActiveRecordIDs":[]})",
         QStringLiteral("none")},
        {R"({"cacheFresh":true,)" + kTotals + R"(,"userActiveRecordIDs":[7]})", QStringLiteral("none")},
        {R"({"cacheFresh":true,"lastWorked":01,)" + kTotals + R"(,"userActiveRecordIDs":[]})",
         QStringLiteral("none")},
        {R"({"cacheFresh":true,)" + kTotals + R"(,"userActiveRecordIDs":[]} x)", QStringLiteral("none")},
        {R"({"cacheFresh":true,)" + kTotals + R"(,"userActiveRecordIDs":[])", QStringLiteral("none")},
        {"[]", QStringLiteral("none")},
        {"", QStringLiteral("none")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(summary(ATaskCache::decode(c.json)), c.read.toStdString()) << c.json.toStdString();
}

TEST(ATaskCacheTest, WhatItWritesItReadsBack) {
    ATaskCache cache;
    cache.cacheFresh = true;
    cache.lastWorked = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 500), Qt::UTC);
    cache.activeRecordID = QStringLiteral("8F3C-A1");
    cache.totalRevenue = 1234.5678;
    cache.totalBilledTime = 1e-7;
    cache.totalPaid = 987654321.125;
    cache.userActiveRecordIDs = {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(summary(ATaskCache::decode(cache.encode())), summary(cache));
}

} // namespace
