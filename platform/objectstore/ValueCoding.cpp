#include "platform/objectstore/ValueCoding.h"

#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/SqliteStatement.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QDateTime>

#include <cmath>

namespace ValueCoding {

QVariant coerce(AttributeType type, const QVariant& value) {
    if (!value.isValid())
        return {};
    switch (type) {
    case AttributeType::string:
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case AttributeType::integer:
        return value.typeId() == QMetaType::LongLong ? value : QVariant(value.toLongLong());
    case AttributeType::real:
        return value.typeId() == QMetaType::Double ? value : QVariant(value.toDouble());
    case AttributeType::boolean:
        return value.typeId() == QMetaType::Bool ? value : QVariant(value.toBool());
    case AttributeType::date:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? value : QVariant();
        return {};
    case AttributeType::binary:
        return value.typeId() == QMetaType::QByteArray ? value : QVariant(value.toByteArray());
    }
    return {};
}

void bind(SqliteStatement& statement, int index, AttributeType type, const QVariant& value) {
    if (!value.isValid()) {
        statement.bindNull(index);
        return;
    }
    switch (type) {
    case AttributeType::string:
        statement.bindText(index, value.toString());
        break;
    case AttributeType::integer:
        statement.bindInt64(index, value.toLongLong());
        break;
    case AttributeType::real:
        statement.bindDouble(index, value.toDouble());
        break;
    case AttributeType::boolean:
        statement.bindInt64(index, value.toBool() ? 1 : 0);
        break;
    case AttributeType::date:
        statement.bindInt64(index, value.toDateTime().toMSecsSinceEpoch());
        break;
    case AttributeType::binary:
        statement.bindBlob(index, value.toByteArray());
        break;
    }
}

void bindConstant(SqliteStatement& statement, int index, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        statement.bindText(index, value.toString());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        statement.bindDouble(index, value.toDouble());
        break;
    case QMetaType::Bool:
        statement.bindInt64(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::QDateTime:
        statement.bindInt64(index, value.toDateTime().toMSecsSinceEpoch());
        break;
    case QMetaType::QByteArray:
        statement.bindBlob(index, value.toByteArray());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        statement.bindInt64(index, value.toLongLong());
        break;
    default:
        if (value.canConvert<ManagedObject*>() && value.typeId() == qMetaTypeId<ManagedObject*>())
            statement.bindInt64(index, value.value<ManagedObject*>()->objectID().pk);
        else if (value.typeId() == qMetaTypeId<ObjectID>())
            statement.bindInt64(index, value.value<ObjectID>().pk);
        else if (value.isValid())
            statement.bindInt64(index, value.toLongLong());
        else
            statement.bindNull(index);
    }
}

void append(const SqliteValue& value, AttributeType type, PropertyValues& values) {
    if (value.isNull()) {
        values.emplace_back();
        return;
    }
    switch (type) {
    case AttributeType::string:
        values.emplace_back(value.text());
        return;
    case AttributeType::integer:
        values.emplace_back(value.int64());
        return;
    case AttributeType::real:
        values.emplace_back(value.real());
        return;
    case AttributeType::boolean:
        values.emplace_back(value.int64() != 0);
        return;
    case AttributeType::date:
        // A date in a zone object is allocated and asks the zone for its offset; one in
        // plain UTC is neither.
        values.emplace_back(QDateTime::fromMSecsSinceEpoch(value.int64(), Qt::UTC));
        return;
    case AttributeType::binary:
        values.emplace_back(value.blob());
        return;
    }
    values.emplace_back();
}

bool isNumeric(const QVariant& value) {
    return value.typeId() == QMetaType::Bool || Numbers::isNumber(value);
}

std::optional<ObjectID> objectIdentity(const QVariant& value) {
    if (value.typeId() == qMetaTypeId<ManagedObject*>()) {
        const ManagedObject* object = value.value<ManagedObject*>();
        return object ? std::optional<ObjectID>(object->objectID()) : std::nullopt;
    }
    if (value.typeId() == qMetaTypeId<ObjectID>())
        return value.value<ObjectID>();
    return std::nullopt;
}

QVariantList toList(const QVariant& value) {
    if (value.typeId() == qMetaTypeId<ObjectList>()) {
        QVariantList list;
        for (ManagedObject* object : value.value<ObjectList>())
            list.append(QVariant::fromValue(object));
        return list;
    }
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& text : value.toStringList())
            list.append(text);
        return list;
    }
    return value.toList();
}

bool equal(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    const auto objectA = objectIdentity(a);
    const auto objectB = objectIdentity(b);
    if (objectA || objectB)
        return objectA && objectB && *objectA == *objectB;
    const auto ordered = compare(a, b);
    if (ordered)
        return *ordered == 0;
    return a == b;
}

std::optional<int> compare(const QVariant& a, const QVariant& b) {
    if (isNumeric(a) && isNumeric(b)) {
        if (!Numbers::isFloat(a) && !Numbers::isFloat(b)) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        // NaN has no place among the numbers: it is neither equal, less nor greater.
        if (std::isnan(x) || std::isnan(y))
            return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch();
        const qint64 y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const int result = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const int result = a.toByteArray().compare(b.toByteArray());
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    return std::nullopt;
}

} // namespace ValueCoding
