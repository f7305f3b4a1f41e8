#include "app/Classes/export/PropertyListFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <plist/plist.h>

#include <memory>

namespace {

// Nesting beyond this is no exchange data; it also bounds the recursion.
constexpr int maximumDepth = 32;

std::optional<QVariant> convert(plist_t node, int depth) {
    if (depth > maximumDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        const QString text = QString::fromUtf8(value);
        std::free(value);
        return text;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return double(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            const auto item = convert(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            const auto item = convert(value, depth + 1);
            const QString name = QString::fromUtf8(key);
            std::free(key);
            if (!item) {
                std::free(iterator);
                return std::nullopt;
            }
            map.insert(name, *item);
        }
        std::free(iterator);
        return map;
    }
    default:
        // Dates, data and the rest are kept as "some value" that no reader here takes.
        return QVariant::fromValue(nullptr);
    }
}

} // namespace

std::optional<QVariant> PropertyListFile::parse(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > maximumSize)
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    const std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    return convert(root, 0);
}

std::optional<QVariant> PropertyListFile::read(const QString& path, QString* error) {
    const QFileInfo info(path);
    const auto fail = [&](const QString& reason) -> std::optional<QVariant> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (info.isSymLink())
        return fail(QStringLiteral("is a link"));
    if (!info.exists())
        return fail(QStringLiteral("is missing"));
    if (!info.isFile())
        return fail(QStringLiteral("is no regular file"));
    if (info.size() > maximumSize)
        return fail(QStringLiteral("is larger than %1 bytes").arg(maximumSize));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read: %1").arg(file.errorString()));
    const auto value = parse(file.read(maximumSize + 1));
    if (!value)
        return fail(QStringLiteral("is no property list"));
    return value;
}
