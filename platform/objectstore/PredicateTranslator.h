#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <optional>

class EntityDescription;
class ObjectModel;
class Predicate;

// The part of a predicate that SQL decides exactly as the in-memory evaluation would, as
// a WHERE fragment over the alias "t0" with every value bound. `exact` says whether the
// fragment decides the whole predicate; otherwise it only narrows the candidates.
struct SqlCondition {
    QString sql;
    QVariantList values;
    bool exact = true;
};

class PredicateTranslator {
public:
    explicit PredicateTranslator(const ObjectModel& model) : m_model(model) {}

    std::optional<SqlCondition> translate(const Predicate& predicate, const EntityDescription& entity) const;

private:
    std::optional<SqlCondition> translate(const Predicate& predicate, const EntityDescription& entity,
                                          int alias) const;
    std::optional<SqlCondition> comparison(const Predicate& predicate, const EntityDescription& entity,
                                           int alias) const;

    const ObjectModel& m_model;
};
