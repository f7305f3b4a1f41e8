#include "platform/legacystore/BinaryPropertyList.h"

#include "support/legacystore/PropertyListBuilder.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <functional>

TEST(BinaryPropertyListTest, ReadsEveryKindOfValue) {
    PropertyListBuilder b;
    const int utf16 = b.raw(QByteArray::fromHex("68006200e9006c00e8007600650020263a"));
    const int top = b.dictionary({
        {b.string("name"), b.string("Design")},
        {b.string("count"), b.integer(-42)},
        {b.string("small"), b.raw(QByteArray::fromHex("10ff"))},
        {b.string("rate"), b.real(80.5)},
        {b.string("single"), b.raw(QByteArray::fromHex("223fc00000"))},
        {b.string("billable"), b.boolean(true)},
        {b.string("start"), b.date(86400.5)},
        {b.string("blob"), b.data(QByteArray("\x00\x01\x02", 3))},
        {b.string("text"), utf16},
        {b.string("long"), b.string("a text of more than fifteen characters")},
        {b.string("list"), b.array({b.integer(1), b.raw(QByteArray(1, '\0')), b.uid(7)})},
    });
    QString error;
    const std::optional<QVariant> value = BinaryPropertyList::parse(b.bytes(top), &error);
    ASSERT_TRUE(value) << error.toStdString();
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value("name").toString(), QStringLiteral("Design"));
    EXPECT_EQ(map.value("count").toLongLong(), -42);
    EXPECT_EQ(map.value("small").toLongLong(), 255) << "one-byte integers are unsigned";
    EXPECT_EQ(map.value("rate").toDouble(), 80.5);
    EXPECT_EQ(map.value("single").toDouble(), 1.5);
    EXPECT_EQ(map.value("billable"), QVariant(true));
    EXPECT_EQ(map.value("start").toDateTime(),
              QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), QTimeZone::utc()));
    EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(map.value("text").toString(), QString::fromUtf8("bélève ☺"));
    EXPECT_EQ(map.value("long").toString(), QStringLiteral("a text of more than fifteen characters"));
    const QVariantList list = map.value("list").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_FALSE(list[1].isValid());
    EXPECT_EQ(list[2].value<PropertyListUID>().value, 7u);
}

TEST(BinaryPropertyListTest, RefusesMalformedInputWithAnError) {
    const QByteArray good = [] {
        PropertyListBuilder b;
        return b.bytes(b.array({b.string("a"), b.integer(1)}));
    }();
    auto build = [](const std::function<int(PropertyListBuilder&)>& make) {
        PropertyListBuilder b;
        const int top = make(b);
        return b.bytes(top);
    };
    auto patched = [&](qsizetype from, const QByteArray& bytes) {
        QByteArray copy = good;
        copy.replace(from, bytes.size(), bytes);
        return copy;
    };
    QByteArray deep;
    {
        PropertyListBuilder b;
        int inner = b.integer(0);
        for (int i = 0; i < 300; ++i)
            inner = b.array({inner});
        deep = b.bytes(inner);
    }
    const struct {
        const char* sentence;
        QByteArray data;
    } cases[] = {
        {"an empty file", QByteArray()},
        {"another format", QByteArray("<?xml version=\"1.0\"?><plist></plist>").leftJustified(64, ' ')},
        {"a list cut short", good.left(good.size() - 5)},
        {"an offset table beyond the trailer",
         patched(good.size() - 8, QByteArray::fromHex("00000000000fffff"))},
        {"more objects than the table holds",
         patched(good.size() - 24, QByteArray::fromHex("00000000000000ff"))},
        {"a top object that does not exist",
         patched(good.size() - 16, QByteArray::fromHex("0000000000000009"))},
        {"an object offset past the objects", patched(good.size() - 32 - 6, QByteArray::fromHex("7fff"))},
        {"a reference to no object", build([](PropertyListBuilder& b) {
             return b.array({b.integer(1), 40});
         })},
        {"an array that holds itself", build([](PropertyListBuilder& b) { return b.array({0}); })},
        {"objects nested 300 deep", deep},
        {"a dictionary key that is no text", build([](PropertyListBuilder& b) {
             return b.dictionary({{b.integer(1), b.integer(2)}});
         })},
        {"a string longer than the data",
         build([](PropertyListBuilder& b) { return b.raw(QByteArray::fromHex("5f13000000000000ffff41")); })},
        {"ASCII text with a byte above 127", build([](PropertyListBuilder& b) { return b.raw("\x51\xe9"); })},
        {"an unknown marker", build([](PropertyListBuilder& b) { return b.raw("\x71\x41"); })},
        {"a real of three bytes",
         build([](PropertyListBuilder& b) { return b.raw(QByteArray::fromHex("21000000")); })},
        {"a date beyond any calendar",
         build([](PropertyListBuilder& b) { return b.date(std::numeric_limits<double>::infinity()); })},
        {"an integer of 128 bits", build([](PropertyListBuilder& b) {
             return b.raw(QByteArray::fromHex("1400000000000000010000000000000000"));
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        QString error;
        EXPECT_FALSE(BinaryPropertyList::parse(c.data, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(BinaryPropertyListTest, AnObjectSharedByTwoArraysIsReadOnce) {
    // Each level refers twice to the one below: read naively this is 2^40 objects.
    PropertyListBuilder b;
    int level = b.string("leaf");
    for (int i = 0; i < 40; ++i)
        level = b.array({level, level});
    const std::optional<QVariant> value = BinaryPropertyList::parse(b.bytes(level));
    ASSERT_TRUE(value);
    QVariant walk = *value;
    for (int i = 0; i < 40; ++i)
        walk = walk.toList().last();
    EXPECT_EQ(walk.toString(), QStringLiteral("leaf"));
}
