#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

class ManagedObject;
class Predicate;

// A value in a predicate: a key path (to-one steps propagate nil; "self" is the object),
// a constant, a bitwise AND, the count of a to-many set, or the count of a sub-query.
class Expression {
public:
    enum class Kind { keyPath, constant, bitAnd, count, subqueryCount };

    static Expression keyPath(const QString& path);
    static Expression constant(const QVariant& value);
    static Expression bitAnd(const Expression& operand, qint64 mask);
    static Expression count(const QString& toManyPath);
    static Expression subqueryCount(const QString& toManyPath, const Predicate& predicate);

    Kind kind() const;
    const QString& path() const;
    const QVariant& value() const;
    qint64 mask() const;
    const Expression& operand() const;
    const Predicate& predicate() const;

    QVariant evaluate(const ManagedObject* object) const;

private:
    struct Node;
    explicit Expression(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node;
};

// A condition on one object, built as a tree. Fetches push what SQL can decide exactly
// down to the store (every value bound) and evaluate the rest in memory.
class Predicate {
public:
    enum class Kind { comparison, allOf, anyOf, negation, kindOf, constant };
    enum class Operator {
        equal,
        notEqual,
        less,
        lessOrEqual,
        greater,
        greaterOrEqual,
        in,
        contains,
        beginsWith
    };
    enum Option { caseInsensitive = 1, diacriticInsensitive = 2 };

    static Predicate compare(const Expression& left, Operator op, const Expression& right, int options = 0);
    // keyPath op value
    static Predicate compare(const QString& keyPath, Operator op, const QVariant& value, int options = 0);
    static Predicate allOf(const QList<Predicate>& predicates);
    static Predicate anyOf(const QList<Predicate>& predicates);
    static Predicate negate(const Predicate& predicate);
    // The object is of the entity or one below it.
    static Predicate kindOf(const QString& entityName);
    static Predicate value(bool value);

    Predicate operator&&(const Predicate& other) const { return allOf({*this, other}); }
    Predicate operator||(const Predicate& other) const { return anyOf({*this, other}); }
    Predicate operator!() const { return negate(*this); }

    Kind kind() const;
    Operator op() const;
    int options() const;
    const Expression& left() const;
    const Expression& right() const;
    const QList<Predicate>& subpredicates() const;
    const QString& entityName() const;
    bool constantValue() const;

    bool evaluate(const ManagedObject* object) const;

private:
    struct Node;
    explicit Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node;
};
