#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

// How a value of the earlier versions' store is kept: a transformable value is a keyed
// archive (decoded with KeyedArchive); `scalar` takes text or a number as it is.
enum class LegacyAttributeType { string, integer, real, boolean, date, transformable, scalar };

struct LegacyAttribute {
    QString name;
    LegacyAttributeType type = LegacyAttributeType::string;
};

// A to-one relationship: its column holds the key of a row of `target` (or of an entity
// below it).
struct LegacyRelationship {
    QString name;
    QString target;
};

// One entity as the earlier model declared it; `parent` is empty for a root entity, whose
// table holds the rows of every entity below it.
struct LegacyEntity {
    QString name;
    QString parent;
    QList<LegacyAttribute> attributes;
    QList<LegacyRelationship> toOne;
};

// One stored object: its entity, the attributes that have a value (dates in UTC) and the
// to-one relationships that are set, each as the index of the target in the rows read.
struct LegacyRow {
    QString entity;
    qint64 key = 0;
    QVariantMap values;
    QHash<QString, qsizetype> toOne;
};

// Reads the store file of an earlier major version of the program: a SQLite file in the
// layout of the platform's object store of that time (a "Z" table per root entity with
// Z_PK and Z_ENT, the entity numbers in Z_PRIMARYKEY, dates in seconds since 2001-01-01).
// The file is opened read-only and immutable, and never changed. Everything is read and
// checked before anything is answered: a file that is not SQLite, is damaged or
// truncated, has unsaved changes in its write-ahead log, does not match the model or
// holds a malformed value gives an error and no rows.
class LegacyStore {
public:
    LegacyStore() = delete;

    static std::optional<QList<LegacyRow>> read(const QString& path, const QList<LegacyEntity>& model,
                                                QString* error = nullptr);
};
