#include "platform/objectstore/PredicateTranslator.h"

#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/StoreStatements.h"
#include "platform/objectstore/TextFolding.h"
#include "platform/objectstore/ValueCoding.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cmath>

namespace {

using Operator = Predicate::Operator;

// Lists longer than this travel as one bound JSON array.
constexpr int kInlineListLimit = 50;

void appendAlias(QString& sql, int alias) {
    sql += QLatin1Char('t');
    // Nearly every condition is on t0; a number's conversion costs more than the rest.
    if (alias >= 0 && alias < 10)
        sql += QLatin1Char(char('0' + alias));
    else
        sql += QString::number(alias);
}

QString aliasName(int alias) {
    QString name;
    appendAlias(name, alias);
    return name;
}

QString column(int alias, const QString& name) {
    QString sql;
    sql.reserve(name.size() + 8);
    appendAlias(sql, alias);
    sql += QLatin1Char('.');
    StoreSql::appendQuoted(sql, name);
    return sql;
}

// A condition on the end of a path of to-ones, inside the subqueries that follow the path.
SqlCondition nested(SqlCondition condition, const QString& prefix, const QString& suffix) {
    if (!prefix.isEmpty())
        condition.sql = prefix + condition.sql + suffix;
    return condition;
}

// The property of the entity or of one below it, and the entity that declares it.
const PropertyDescription* findProperty(const EntityDescription& entity, const QString& name,
                                        const EntityDescription** owner = nullptr) {
    if (const PropertyDescription* property = entity.property(name)) {
        if (owner)
            *owner = &entity;
        return property;
    }
    for (const EntityDescription* sub : entity.subentities()) {
        if (const PropertyDescription* property = findProperty(*sub, name, owner))
            return property;
    }
    return nullptr;
}

// A number as SQL compares it with a column of the type the way the in-memory evaluation
// does; nothing where they would part. Memory compares an integer with a float as two
// doubles and SQL exactly, which differ beyond 2^53, and SQL has no NaN.
std::optional<QVariant> numericForm(AttributeType type, const QVariant& value) {
    constexpr double kExactLimit = 9007199254740992.0;
    if (!ValueCoding::isNumeric(value))
        return std::nullopt;
    if (Numbers::isFloat(value)) {
        const double number = value.toDouble();
        if (std::isnan(number) || (type != AttributeType::real && std::abs(number) >= kExactLimit))
            return std::nullopt;
        return QVariant(number);
    }
    const qint64 number = value.toLongLong();
    if (type == AttributeType::real && std::abs(double(number)) >= kExactLimit)
        return std::nullopt;
    return QVariant(number);
}

// The constant in the form its column stores, when it is a present value of the
// column's kind; nothing otherwise.
std::optional<QVariant> storedForm(AttributeType type, bool foreignKey, int targetTable,
                                   const QVariant& value, int options) {
    if (foreignKey) {
        const auto id = ValueCoding::objectIdentity(value);
        if (!id || id->table != targetTable)
            return std::nullopt;
        return QVariant(id->pk);
    }
    switch (type) {
    case AttributeType::string:
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return options ? QVariant(TextFolding::fold(value.toString(), options)) : value;
    case AttributeType::integer:
    case AttributeType::real:
    case AttributeType::boolean:
        return numericForm(type, value);
    case AttributeType::date:
        if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
            return std::nullopt;
        return QVariant(value.toDateTime().toMSecsSinceEpoch());
    case AttributeType::binary:
        if (value.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

bool isOrdering(Operator op) {
    return op == Operator::less || op == Operator::lessOrEqual || op == Operator::greater ||
           op == Operator::greaterOrEqual;
}

QString orderingSymbol(Operator op) {
    switch (op) {
    case Operator::less:
        return QStringLiteral("<");
    case Operator::lessOrEqual:
        return QStringLiteral("<=");
    case Operator::greater:
        return QStringLiteral(">");
    default:
        return QStringLiteral(">=");
    }
}

// Whether the comparison is false whenever its left side is nil, so that a path through
// a missing to-one object may be left out by a join.
bool falseOnNil(Operator op, const QVariant& constant) {
    if (op == Operator::notEqual)
        return false;
    if (op == Operator::equal)
        return constant.isValid();
    if (op == Operator::in) {
        for (const QVariant& element : ValueCoding::toList(constant)) {
            if (!element.isValid())
                return false;
        }
    }
    return true;
}

// A list of stored values as JSON text. Texts and whole numbers, what long lists hold
// (identifiers, keys), are written directly: a list of thousands goes into every query of
// a large dashboard, and a JSON document of them costs more than reading the rows.
QString jsonArray(const QVariantList& stored) {
    QString text;
    text.reserve(stored.size() * 40);
    text.append(QLatin1Char('['));
    for (const QVariant& value : stored) {
        if (text.size() > 1)
            text.append(QLatin1Char(','));
        if (value.typeId() == QMetaType::LongLong) {
            text.append(QString::number(value.toLongLong()));
            continue;
        }
        if (value.typeId() != QMetaType::QString)
            return QString::fromUtf8(
                QJsonDocument(QJsonArray::fromVariantList(stored)).toJson(QJsonDocument::Compact));
        text.append(QLatin1Char('"'));
        for (const QChar c : value.toString()) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
                text.append(QLatin1Char('\\'));
                text.append(c);
            } else if (c.unicode() < 0x20) {
                text.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            } else {
                text.append(c);
            }
        }
        text.append(QLatin1Char('"'));
    }
    text.append(QLatin1Char(']'));
    return text;
}

// The comparison of one stored column against a constant.
std::optional<SqlCondition> leaf(const QString& columnSql, AttributeType type, bool foreignKey,
                                 int targetTable, Operator op, const QVariant& constant, int options) {
    const bool text = !foreignKey && type == AttributeType::string;
    const int folding = text ? options : 0;
    SqlCondition condition;
    QString expression = columnSql;
    if (folding) {
        expression = QStringLiteral("velt_fold(") + columnSql + QStringLiteral(", ?)");
        condition.values.append(folding);
    }

    if (op == Operator::in) {
        const QVariantList list = ValueCoding::toList(constant);
        QVariantList stored;
        for (const QVariant& element : list) {
            const auto value = storedForm(type, foreignKey, targetTable, element, folding);
            if (!value)
                return std::nullopt;
            stored.append(*value);
        }
        if (stored.isEmpty())
            return SqlCondition{QStringLiteral("0"), {}, true};
        if (stored.size() <= kInlineListLimit) {
            condition.sql = expression + QStringLiteral(" IN (") + StoreSql::placeholders(stored.size()) +
                            QLatin1Char(')');
            condition.values.append(stored);
        } else {
            condition.sql = expression + QStringLiteral(" IN (SELECT value FROM json_each(?))");
            condition.values.append(jsonArray(stored));
        }
        return condition;
    }

    if (!constant.isValid()) {
        if (op == Operator::equal)
            return SqlCondition{columnSql + QStringLiteral(" IS NULL"), {}, true};
        if (op == Operator::notEqual)
            return SqlCondition{columnSql + QStringLiteral(" IS NOT NULL"), {}, true};
        return SqlCondition{QStringLiteral("0"), {}, true};
    }
    const auto value = storedForm(type, foreignKey, targetTable, constant, folding);
    if (!value)
        return std::nullopt;

    switch (op) {
    case Operator::equal:
        condition.sql = expression + QStringLiteral(" = ?");
        break;
    case Operator::notEqual:
        condition.sql = expression + QStringLiteral(" IS NOT ?");
        break;
    case Operator::contains:
    case Operator::beginsWith:
        if (!text)
            return std::nullopt;
        condition.sql = QStringLiteral("instr(") + expression + QStringLiteral(", ?)") +
                        (op == Operator::contains ? QStringLiteral(" > 0") : QStringLiteral(" = 1"));
        break;
    default:
        // Texts are ordered in memory only: SQLite orders UTF-8 bytes.
        if (foreignKey || text || type == AttributeType::binary)
            return std::nullopt;
        condition.sql = expression + QLatin1Char(' ') + orderingSymbol(op) + QStringLiteral(" ?");
        break;
    }
    condition.values.append(*value);
    return condition;
}

} // namespace

std::optional<SqlCondition> PredicateTranslator::translate(const Predicate& predicate,
                                                           const EntityDescription& entity) const {
    return translate(predicate, entity, 0);
}

std::optional<KeyList> PredicateTranslator::keyList(const Predicate& predicate,
                                                    const EntityDescription& entity) {
    if (predicate.kind() != Predicate::Kind::comparison || predicate.op() != Operator::in ||
        predicate.left().kind() != Expression::Kind::keyPath ||
        predicate.right().kind() != Expression::Kind::constant)
        return std::nullopt;
    const QString& path = predicate.left().path();
    const PropertyDescription* key = findProperty(entity, path.section(u'.', 0, 0));
    if (!key || !key->isToOne())
        return std::nullopt;
    const qsizetype dot = path.indexOf(u'.');
    const QString rest = dot < 0 ? QStringLiteral("self") : path.mid(dot + 1);
    return KeyList{key->name, ValueCoding::toList(predicate.right().value()).size(), key->target,
                   Predicate::compare(rest, Operator::in, predicate.right().value(), predicate.options())};
}

std::optional<SqlCondition> PredicateTranslator::translate(const Predicate& predicate,
                                                           const EntityDescription& entity, int alias) const {
    switch (predicate.kind()) {
    case Predicate::Kind::constant:
        return SqlCondition{predicate.constantValue() ? QStringLiteral("1") : QStringLiteral("0"), {}, true};
    case Predicate::Kind::kindOf: {
        const EntityDescription* kind = m_model.entity(predicate.entityName());
        if (!kind || kind->table() != entity.table())
            return SqlCondition{QStringLiteral("0"), {}, true};
        SqlCondition condition;
        condition.sql = StoreSql::kindFilter(aliasName(alias), kind->kindNames().size());
        for (const QString& name : kind->kindNames())
            condition.values.append(name);
        return condition;
    }
    case Predicate::Kind::allOf: {
        SqlCondition result;
        QStringList parts;
        for (const Predicate& sub : predicate.subpredicates()) {
            const auto condition = translate(sub, entity, alias);
            if (!condition) {
                result.exact = false;
                continue;
            }
            parts.append(QLatin1Char('(') + condition->sql + QLatin1Char(')'));
            result.values.append(condition->values);
            result.exact = result.exact && condition->exact;
        }
        if (parts.isEmpty())
            return predicate.subpredicates().isEmpty()
                       ? std::optional<SqlCondition>(SqlCondition{QStringLiteral("1"), {}, true})
                       : std::nullopt;
        result.sql = parts.join(QStringLiteral(" AND "));
        return result;
    }
    case Predicate::Kind::anyOf: {
        SqlCondition result;
        QStringList parts;
        for (const Predicate& sub : predicate.subpredicates()) {
            const auto condition = translate(sub, entity, alias);
            if (!condition)
                return std::nullopt;
            parts.append(QLatin1Char('(') + condition->sql + QLatin1Char(')'));
            result.values.append(condition->values);
            result.exact = result.exact && condition->exact;
        }
        result.sql = parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" OR "));
        return result;
    }
    case Predicate::Kind::negation: {
        const auto condition = translate(predicate.subpredicates().first(), entity, alias);
        if (!condition || !condition->exact)
            return std::nullopt;
        // A NULL inside means false in memory, so it must turn true under NOT.
        return SqlCondition{QStringLiteral("NOT COALESCE((") + condition->sql + QStringLiteral("), 0)"),
                            condition->values, true};
    }
    case Predicate::Kind::comparison:
        return comparison(predicate, entity, alias);
    }
    return std::nullopt;
}

std::optional<SqlCondition> PredicateTranslator::comparison(const Predicate& predicate,
                                                            const EntityDescription& entity,
                                                            int alias) const {
    if (predicate.right().kind() != Expression::Kind::constant)
        return std::nullopt;
    const QVariant constant = predicate.right().value();
    const Expression& left = predicate.left();
    const Operator op = predicate.op();

    switch (left.kind()) {
    case Expression::Kind::constant:
        return std::nullopt;

    case Expression::Kind::keyPath: {
        const QString& path = left.path();
        const QStringList steps = path.isEmpty()        ? QStringList{QStringLiteral("self")}
                                  : path.contains(u'.') ? path.split(u'.')
                                                        : QStringList{path};
        const EntityDescription* current = &entity;
        int depth = alias;
        QString prefix;
        QString suffix;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const bool last = i == steps.size() - 1;
            if (steps[i] == QLatin1String("self")) {
                if (!last)
                    continue;
                if (op != Operator::equal && op != Operator::notEqual && op != Operator::in)
                    return std::nullopt;
                auto condition = leaf(aliasName(depth) + QStringLiteral(".pk"), AttributeType::integer, true,
                                      current->table(), op, constant, 0);
                if (!condition)
                    return std::nullopt;
                if (!constant.isValid() && op != Operator::in)
                    condition->sql = op == Operator::equal ? QStringLiteral("0") : QStringLiteral("1");
                return nested(std::move(*condition), prefix, suffix);
            }
            const PropertyDescription* property = findProperty(*current, steps[i]);
            if (!property || property->isToMany())
                return std::nullopt;
            if (last) {
                auto condition = leaf(column(depth, property->name), property->type, property->isToOne(),
                                      property->target ? property->target->table() : -1, op, constant,
                                      predicate.options());
                if (!condition)
                    return std::nullopt;
                return nested(std::move(*condition), prefix, suffix);
            }
            if (!property->isToOne() || !falseOnNil(op, constant))
                return std::nullopt;
            const TableDescription& table = m_model.tables()[size_t(property->target->table())];
            prefix += column(depth, property->name) + QStringLiteral(" IN (SELECT ") + aliasName(depth + 1) +
                      QStringLiteral(".pk FROM ") + StoreSql::quoted(table.name) + QStringLiteral(" AS ") +
                      aliasName(depth + 1) + QStringLiteral(" WHERE ");
            suffix += QLatin1Char(')');
            current = property->target;
            ++depth;
        }
        return std::nullopt;
    }

    case Expression::Kind::bitAnd: {
        const Expression& operand = left.operand();
        if (operand.kind() != Expression::Kind::keyPath || operand.path().contains(u'.'))
            return std::nullopt;
        const PropertyDescription* property = findProperty(entity, operand.path());
        const auto value = numericForm(AttributeType::integer, constant);
        if (!property || !property->isAttribute() ||
            (property->type != AttributeType::integer && property->type != AttributeType::boolean) || !value)
            return std::nullopt;
        const QString expression =
            QStringLiteral("(") + column(alias, property->name) + QStringLiteral(" & ?)");
        QString symbol;
        if (op == Operator::equal)
            symbol = QStringLiteral("=");
        else if (op == Operator::notEqual)
            symbol = QStringLiteral("IS NOT");
        else if (isOrdering(op))
            symbol = orderingSymbol(op);
        else
            return std::nullopt;
        return SqlCondition{
            expression + QLatin1Char(' ') + symbol + QStringLiteral(" ?"), {left.mask(), *value}, true};
    }

    case Expression::Kind::count:
    case Expression::Kind::subqueryCount: {
        const auto value = numericForm(AttributeType::integer, constant);
        if (left.path().contains(u'.') || !value)
            return std::nullopt;
        if (op != Operator::equal && op != Operator::notEqual && !isOrdering(op))
            return std::nullopt;
        const EntityDescription* owner = nullptr;
        const PropertyDescription* property = findProperty(entity, left.path(), &owner);
        if (!property || !property->isToMany())
            return std::nullopt;
        const EntityDescription* target = property->target;
        const PropertyDescription& inverse = target->properties()[size_t(property->inverse)];
        const TableDescription& table = m_model.tables()[size_t(target->table())];
        const QString inner = aliasName(alias + 1);
        SqlCondition condition;
        // Objects of kinds without the relationship have no count (NULL), as in memory.
        if (owner != &entity) {
            condition.sql = QStringLiteral("CASE WHEN ") +
                            StoreSql::kindFilter(aliasName(alias), owner->kindNames().size()) +
                            QStringLiteral(" THEN ");
            for (const QString& name : owner->kindNames())
                condition.values.append(name);
        }
        condition.sql += QStringLiteral("(SELECT COUNT(*) FROM ") + StoreSql::quoted(table.name) +
                         QStringLiteral(" AS ") + inner + QLatin1Char(' ') +
                         StoreSql::byKeyIndex(table.name, inverse.name) + QStringLiteral(" WHERE ") +
                         column(alias + 1, inverse.name) + QStringLiteral(" = ") + aliasName(alias) +
                         QStringLiteral(".pk");
        if (target != table.root) {
            condition.sql +=
                QStringLiteral(" AND ") + StoreSql::kindFilter(inner, target->kindNames().size());
            for (const QString& name : target->kindNames())
                condition.values.append(name);
        }
        if (left.kind() == Expression::Kind::subqueryCount) {
            const auto sub = translate(left.predicate(), *target, alias + 1);
            if (!sub || !sub->exact)
                return std::nullopt;
            condition.sql += QStringLiteral(" AND (") + sub->sql + QLatin1Char(')');
            condition.values.append(sub->values);
        }
        QString symbol = op == Operator::equal      ? QStringLiteral("=")
                         : op == Operator::notEqual ? QStringLiteral("IS NOT")
                                                    : orderingSymbol(op);
        condition.sql += QLatin1Char(')');
        if (owner != &entity)
            condition.sql += QStringLiteral(" END");
        condition.sql += QLatin1Char(' ') + symbol + QStringLiteral(" ?");
        condition.values.append(*value);
        return condition;
    }
    }
    return std::nullopt;
}
