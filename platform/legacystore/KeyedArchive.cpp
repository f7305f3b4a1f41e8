#include "platform/legacystore/KeyedArchive.h"

#include "platform/legacystore/BinaryPropertyList.h"
#include "platform/legacystore/ObjectGraph.h"
#include "platform/legacystore/ReferenceDate.h"

namespace {

const QStringList kListClasses{QStringLiteral("NSArray"),      QStringLiteral("NSMutableArray"),
                               QStringLiteral("NSSet"),        QStringLiteral("NSMutableSet"),
                               QStringLiteral("NSOrderedSet"), QStringLiteral("NSMutableOrderedSet")};
const QStringList kDictionaryClasses{QStringLiteral("NSDictionary"), QStringLiteral("NSMutableDictionary")};
const QStringList kStringClasses{QStringLiteral("NSString"), QStringLiteral("NSMutableString")};
const QStringList kDataClasses{QStringLiteral("NSData"), QStringLiteral("NSMutableData")};

bool isUID(const QVariant& value) {
    return value.userType() == qMetaTypeId<PropertyListUID>();
}

class Unarchiver {
public:
    Unarchiver(QVariantList objects, QString& error)
        : m_objects(std::move(objects)), m_error(error), m_graph(size_t(m_objects.size())) {}

    std::optional<QVariant> object(const QVariant& reference, int depth) {
        if (!isUID(reference))
            return fail(QStringLiteral("a reference is no UID"));
        const quint64 index = reference.value<PropertyListUID>().value;
        const auto read = [&]() -> std::optional<QVariant> {
            return decode(m_objects[qsizetype(index)], depth);
        };
        return m_graph.value(index, depth, read, m_error);
    }

    std::nullopt_t fail(const QString& message) {
        if (m_error.isEmpty())
            m_error = message;
        return std::nullopt;
    }

private:
    std::optional<QVariantList> objects(const QVariant& references, int depth) {
        if (references.typeId() != QMetaType::QVariantList)
            return fail(QStringLiteral("a collection without its members"));
        QVariantList list;
        for (const QVariant& reference : references.toList()) {
            const std::optional<QVariant> member = object(reference, depth + 1);
            if (!member)
                return std::nullopt;
            list.append(*member);
        }
        return list;
    }

    std::optional<QVariant> decode(const QVariant& stored, int depth) {
        if (stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("$null"))
            return QVariant();
        if (stored.typeId() != QMetaType::QVariantMap) {
            if (stored.typeId() == QMetaType::QVariantList || isUID(stored))
                return fail(QStringLiteral("a bare collection or reference among the objects"));
            return stored;
        }
        const QVariantMap fields = stored.toMap();
        const QVariant classReference = fields.value(QStringLiteral("$class"));
        if (!isUID(classReference))
            return fail(QStringLiteral("an object without its class"));
        const quint64 classIndex = classReference.value<PropertyListUID>().value;
        if (classIndex >= quint64(m_objects.size()) ||
            m_objects[qsizetype(classIndex)].typeId() != QMetaType::QVariantMap)
            return fail(QStringLiteral("a class reference to no class"));
        const QString className =
            m_objects[qsizetype(classIndex)].toMap().value(QStringLiteral("$classname")).toString();
        if (className.isEmpty())
            return fail(QStringLiteral("a class without a name"));

        if (kListClasses.contains(className)) {
            const std::optional<QVariantList> members =
                objects(fields.value(QStringLiteral("NS.objects")), depth);
            return members ? std::optional<QVariant>(*members) : std::nullopt;
        }
        if (kDictionaryClasses.contains(className)) {
            const std::optional<QVariantList> keys = objects(fields.value(QStringLiteral("NS.keys")), depth);
            const std::optional<QVariantList> values =
                objects(fields.value(QStringLiteral("NS.objects")), depth);
            if (!keys || !values)
                return std::nullopt;
            if (keys->size() != values->size())
                return fail(QStringLiteral("a dictionary with %1 keys and %2 values")
                                .arg(keys->size())
                                .arg(values->size()));
            QVariantMap map;
            for (qsizetype i = 0; i < keys->size(); ++i) {
                if (keys->at(i).typeId() != QMetaType::QString)
                    return fail(QStringLiteral("a dictionary key is no text"));
                map.insert(keys->at(i).toString(), values->at(i));
            }
            return QVariant(map);
        }
        if (kStringClasses.contains(className)) {
            const QVariant text = fields.value(QStringLiteral("NS.string"));
            if (text.typeId() != QMetaType::QString)
                return fail(QStringLiteral("a string without its text"));
            return text;
        }
        if (kDataClasses.contains(className)) {
            const QVariant bytes = fields.value(QStringLiteral("NS.data"));
            if (bytes.typeId() != QMetaType::QByteArray)
                return fail(QStringLiteral("data without its bytes"));
            return bytes;
        }
        if (className == QLatin1String("NSDate")) {
            bool isNumber = false;
            const double seconds = fields.value(QStringLiteral("NS.time")).toDouble(&isNumber);
            const std::optional<QDateTime> date = isNumber ? dateSinceReferenceDate(seconds) : std::nullopt;
            if (!date)
                return fail(QStringLiteral("a date without a valid time"));
            return QVariant(*date);
        }
        QVariantMap decoded;
        decoded.insert(QStringLiteral("$class"), className);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (it.key() == QLatin1String("$class"))
                continue;
            std::optional<QVariant> value = isUID(it.value()) ? object(it.value(), depth + 1) : it.value();
            if (!value)
                return std::nullopt;
            decoded.insert(it.key(), *value);
        }
        return QVariant(decoded);
    }

    QVariantList m_objects;
    QString& m_error;
    ObjectGraph m_graph;
};

} // namespace

std::optional<QVariant> KeyedArchive::decode(const QByteArray& data, QString* error) {
    QString message;
    auto finish = [&](std::optional<QVariant> value) {
        if (!value && error)
            *error = message;
        return value;
    };
    const std::optional<QVariant> archive = BinaryPropertyList::parse(data, &message);
    if (!archive)
        return finish(std::nullopt);
    const QVariantMap top = archive->toMap();
    const QVariant objects = top.value(QStringLiteral("$objects"));
    const QVariant root = top.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root"));
    if (archive->typeId() != QMetaType::QVariantMap ||
        top.value(QStringLiteral("$archiver")).toString() != QLatin1String("NSKeyedArchiver") ||
        objects.typeId() != QMetaType::QVariantList) {
        message = QStringLiteral("not a keyed archive");
        return finish(std::nullopt);
    }
    Unarchiver unarchiver(objects.toList(), message);
    return finish(unarchiver.object(root, 0));
}
