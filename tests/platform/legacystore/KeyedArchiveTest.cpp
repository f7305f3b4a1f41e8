#include "platform/legacystore/KeyedArchive.h"

#include "support/legacystore/PropertyListBuilder.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <functional>

TEST(KeyedArchiveTest, DecodesCollectionsStringsDatesAndOtherClasses) {
    KeyedArchiveBuilder a;
    const int dictionaryClass = a.className("NSMutableDictionary");
    const int arrayClass = a.className("NSArray");
    const int stringClass = a.className("NSMutableString");
    const int dateClass = a.className("NSDate");
    const int locationClass = a.className("CLLocation");
    const int radius = a.number(150);
    const int home = a.object(stringClass, {{"NS.string", a.plist.string("Home")}});
    const int center = a.object(arrayClass, {{"NS.objects", a.references({a.number(52.5), a.number(13.4)})}});
    const int since = a.object(dateClass, {{"NS.time", a.plist.real(0)}});
    const int place = a.object(locationClass, {{"kCLLocationCodingKeyAltitude", a.plist.real(34)},
                                               {"name", a.reference(home)},
                                               {"missing", a.reference(0)}});
    const int keys = a.references({a.string("radius"), a.string("center"), a.string("since"),
                                   a.string("place"), a.string("home"), a.string("nothing")});
    const int root =
        a.object(dictionaryClass,
                 {{"NS.keys", keys}, {"NS.objects", a.references({radius, center, since, place, home, 0})}});
    QString error;
    const std::optional<QVariant> value = KeyedArchive::decode(a.bytes(root), &error);
    ASSERT_TRUE(value) << error.toStdString();
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value("radius").toDouble(), 150);
    EXPECT_EQ(map.value("center").toList(), (QVariantList{52.5, 13.4}));
    EXPECT_EQ(map.value("since").toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(map.value("home").toString(), QStringLiteral("Home"));
    EXPECT_TRUE(map.contains("nothing"));
    EXPECT_FALSE(map.value("nothing").isValid());
    const QVariantMap location = map.value("place").toMap();
    EXPECT_EQ(location.value("$class").toString(), QStringLiteral("CLLocation"));
    EXPECT_EQ(location.value("kCLLocationCodingKeyAltitude").toDouble(), 34);
    EXPECT_EQ(location.value("name").toString(), QStringLiteral("Home"));
    EXPECT_FALSE(location.value("missing").isValid());
}

TEST(KeyedArchiveTest, ANilRootIsNoValueButNoError) {
    KeyedArchiveBuilder a;
    const std::optional<QVariant> value = KeyedArchive::decode(a.bytes(0));
    ASSERT_TRUE(value);
    EXPECT_FALSE(value->isValid());
}

TEST(KeyedArchiveTest, RefusesArchivesThatDoNotHoldTogether) {
    auto archive = [](const std::function<int(KeyedArchiveBuilder&)>& make) {
        KeyedArchiveBuilder a;
        const int root = make(a);
        return a.bytes(root);
    };
    const struct {
        const char* sentence;
        QByteArray data;
    } cases[] = {
        {"a plain property list",
         [] {
             PropertyListBuilder b;
             return b.bytes(b.dictionary({{b.string("root"), b.integer(1)}}));
         }()},
        {"a root that refers to no object", archive([](KeyedArchiveBuilder&) { return 40; })},
        {"an array that holds itself", archive([](KeyedArchiveBuilder& a) {
             const int arrayClass = a.className("NSArray");
             // The next entry is the array itself.
             return a.object(arrayClass, {{"NS.objects", a.references({arrayClass + 1})}});
         })},
        {"a dictionary with more keys than values", archive([](KeyedArchiveBuilder& a) {
             const int dictionaryClass = a.className("NSDictionary");
             return a.object(dictionaryClass, {{"NS.keys", a.references({a.string("a"), a.string("b")})},
                                               {"NS.objects", a.references({a.number(1)})}});
         })},
        {"an object whose class is no class",
         archive([](KeyedArchiveBuilder& a) { return a.object(a.string("NSArray"), {}); })},
        {"a string without its text",
         archive([](KeyedArchiveBuilder& a) { return a.object(a.className("NSString"), {}); })},
        {"a malformed property list", QByteArray("bplist00").leftJustified(40, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        QString error;
        EXPECT_FALSE(KeyedArchive::decode(c.data, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
