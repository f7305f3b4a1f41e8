#pragma once

#include "platform/objectstore/Predicate.h"

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <optional>

class EntityDescription;
class ObjectModel;

// The part of a predicate that SQL decides exactly as the in-memory evaluation would, as
// a WHERE fragment over the alias "t0" with every value bound. `exact` says whether the
// fragment decides the whole predicate; otherwise it only narrows the candidates.
struct SqlCondition {
    QString sql;
    QVariantList values;
    bool exact = true;
};

// A predicate that picks rows by a to-one key, directly or through the key's target, among
// `count` listed values: a list that covers most of the table is better read by a scan than
// through the key's index.
struct KeyList {
    QString column;
    qsizetype count = 0;
    // The listed targets as a predicate on the key's target entity: the rest of the path
    // against the list, or the listed objects themselves when the path is the key alone.
    const EntityDescription* target = nullptr;
    std::optional<Predicate> targets;
};

class PredicateTranslator {
public:
    explicit PredicateTranslator(const ObjectModel& model) : m_model(model) {}

    std::optional<SqlCondition> translate(const Predicate& predicate, const EntityDescription& entity) const;
    // The key list the whole predicate is, if it is one.
    static std::optional<KeyList> keyList(const Predicate& predicate, const EntityDescription& entity);

private:
    std::optional<SqlCondition> translate(const Predicate& predicate, const EntityDescription& entity,
                                          int alias) const;
    std::optional<SqlCondition> comparison(const Predicate& predicate, const EntityDescription& entity,
                                           int alias) const;

    const ObjectModel& m_model;
};
