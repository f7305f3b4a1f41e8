#include "ModelFixture.h"

#include "app/Classes/model/entities/MileageTaskRecord.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using MileageTaskRecordTest = ModelFixture;

TEST_F(MileageTaskRecordTest, AddressDataIsReadOnlyWhenAllSixKeysHoldTheirTypes) {
    const QJsonObject complete{
        {"startLatitude", 52.52}, {"startLongitude", 13.40},  {"endLatitude", 48.14},
        {"endLongitude", 11.58},  {"startAddress", "Berlin"}, {"endAddress", "München"},
        {"extra", true}};
    struct Case {
        const char* name;
        std::optional<QByteArray> stored;
        bool readable;
    };
    QJsonObject withoutEnd = complete;
    withoutEnd.remove(QStringLiteral("endAddress"));
    QJsonObject textCoordinates = complete;
    textCoordinates.insert(QStringLiteral("startLatitude"), QStringLiteral("52.52"));
    QJsonObject nullAddress = complete;
    nullAddress.insert(QStringLiteral("startAddress"), QJsonValue::Null);
    const QList<Case> cases{
        {"all six keys and another", QJsonDocument(complete).toJson(), true},
        {"no end address", QJsonDocument(withoutEnd).toJson(), false},
        {"a coordinate as text", QJsonDocument(textCoordinates).toJson(), false},
        {"a null address", QJsonDocument(nullAddress).toJson(), false},
        {"not JSON", QByteArray("{"), false},
        {"none", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* trip = insert<MileageTaskRecord>();
        trip->setValue(QStringLiteral("addressData"), c.stored ? QVariant(*c.stored) : QVariant());
        const std::optional<MileageAddressData> address = trip->addressInfo();
        ASSERT_EQ(address.has_value(), c.readable);
        if (!address)
            continue;
        EXPECT_EQ(address->startLatitude, 52.52);
        EXPECT_EQ(address->endLongitude, 11.58);
        EXPECT_EQ(address->endAddress, QStringLiteral("München"));
        EXPECT_EQ(MileageAddressData::decode(address->encode()), address);
    }
}

TEST_F(MileageTaskRecordTest, ATripIsNotRoundedAndARunningOneGrowsWithTheClock) {
    auto* trip = insert<MileageTaskRecord>();
    trip->setValue(QStringLiteral("timeStart"), Clock::now().addSecs(-95));
    EXPECT_EQ(trip->roundedDuration(), 95);
    Clock::advanceForTesting(10);
    EXPECT_EQ(trip->roundedDuration(), 105);
}
