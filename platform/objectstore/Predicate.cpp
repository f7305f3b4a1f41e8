#include "platform/objectstore/Predicate.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/TextFolding.h"
#include "platform/objectstore/ValueCoding.h"

#include <QtCore/QStringList>

struct Expression::Node {
    Kind kind = Kind::constant;
    QStringList steps;
    QString path;
    QVariant value;
    qint64 mask = 0;
    std::optional<Expression> operand;
    std::optional<Predicate> predicate;
};

struct Predicate::Node {
    Kind kind = Kind::constant;
    Operator op = Operator::equal;
    int options = 0;
    std::optional<Expression> left;
    std::optional<Expression> right;
    QList<Predicate> subpredicates;
    QString entityName;
    bool constant = true;
    // The list of an IN comparison, converted once.
    QVariantList list;
};

namespace {

QVariant followPath(const ManagedObject* object, const QStringList& steps) {
    if (!object)
        return {};
    const ManagedObject* current = object;
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == QLatin1String("self")) {
            if (i == steps.size() - 1)
                return QVariant::fromValue(const_cast<ManagedObject*>(current));
            continue;
        }
        const int index = current->entity().indexOf(step);
        if (index < 0)
            return {};
        const PropertyDescription& property = current->entity().properties()[size_t(index)];
        const bool last = i == steps.size() - 1;
        if (property.isAttribute())
            return last ? current->valueAt(index) : QVariant();
        if (property.isToMany())
            return last ? QVariant::fromValue(current->toManyAt(index)) : QVariant();
        ManagedObject* next = current->toOneAt(index);
        if (last)
            return next ? QVariant::fromValue(next) : QVariant();
        if (!next)
            return {};
        current = next;
    }
    return {};
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

bool equalWithOptions(const QVariant& a, const QVariant& b, int options) {
    if (options && isText(a) && isText(b))
        return TextFolding::fold(a.toString(), options) == TextFolding::fold(b.toString(), options);
    return ValueCoding::equal(a, b);
}

} // namespace

Expression Expression::keyPath(const QString& path) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::keyPath;
    node->path = path;
    node->steps = path.isEmpty() ? QStringList{QStringLiteral("self")} : path.split(u'.');
    return Expression(node);
}

Expression Expression::constant(const QVariant& value) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::constant;
    node->value = value;
    return Expression(node);
}

Expression Expression::bitAnd(const Expression& operand, qint64 mask) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::bitAnd;
    node->operand = operand;
    node->mask = mask;
    return Expression(node);
}

Expression Expression::count(const QString& toManyPath) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::count;
    node->path = toManyPath;
    node->steps = toManyPath.split(u'.');
    return Expression(node);
}

Expression Expression::subqueryCount(const QString& toManyPath, const Predicate& predicate) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::subqueryCount;
    node->path = toManyPath;
    node->steps = toManyPath.split(u'.');
    node->predicate = predicate;
    return Expression(node);
}

Expression::Kind Expression::kind() const {
    return m_node->kind;
}
const QString& Expression::path() const {
    return m_node->path;
}
const QVariant& Expression::value() const {
    return m_node->value;
}
qint64 Expression::mask() const {
    return m_node->mask;
}
const Expression& Expression::operand() const {
    return *m_node->operand;
}
const Predicate& Expression::predicate() const {
    return *m_node->predicate;
}

QVariant Expression::evaluate(const ManagedObject* object) const {
    switch (m_node->kind) {
    case Kind::constant:
        return m_node->value;
    case Kind::keyPath:
        return followPath(object, m_node->steps);
    case Kind::bitAnd: {
        const QVariant value = m_node->operand->evaluate(object);
        if (!value.isValid())
            return {};
        return QVariant(value.toLongLong() & m_node->mask);
    }
    case Kind::count: {
        const QVariant value = followPath(object, m_node->steps);
        if (!value.isValid())
            return {};
        return QVariant(qint64(value.value<ObjectList>().size()));
    }
    case Kind::subqueryCount: {
        const QVariant value = followPath(object, m_node->steps);
        if (!value.isValid())
            return {};
        qint64 count = 0;
        for (const ManagedObject* member : value.value<ObjectList>()) {
            if (m_node->predicate->evaluate(member))
                ++count;
        }
        return QVariant(count);
    }
    }
    return {};
}

Predicate Predicate::compare(const Expression& left, Operator op, const Expression& right, int options) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::comparison;
    node->left = left;
    node->op = op;
    node->right = right;
    node->options = options;
    if (op == Operator::in && right.kind() == Expression::Kind::constant)
        node->list = ValueCoding::toList(right.value());
    return Predicate(node);
}

Predicate Predicate::compare(const QString& keyPath, Operator op, const QVariant& value, int options) {
    return compare(Expression::keyPath(keyPath), op, Expression::constant(value), options);
}

Predicate Predicate::allOf(const QList<Predicate>& predicates) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::allOf;
    node->subpredicates = predicates;
    return Predicate(node);
}

Predicate Predicate::anyOf(const QList<Predicate>& predicates) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::anyOf;
    node->subpredicates = predicates;
    return Predicate(node);
}

Predicate Predicate::negate(const Predicate& predicate) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::negation;
    node->subpredicates = {predicate};
    return Predicate(node);
}

Predicate Predicate::kindOf(const QString& entityName) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::kindOf;
    node->entityName = entityName;
    return Predicate(node);
}

Predicate Predicate::value(bool value) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::constant;
    node->constant = value;
    return Predicate(node);
}

Predicate::Kind Predicate::kind() const {
    return m_node->kind;
}
Predicate::Operator Predicate::op() const {
    return m_node->op;
}
int Predicate::options() const {
    return m_node->options;
}
const Expression& Predicate::left() const {
    return *m_node->left;
}
const Expression& Predicate::right() const {
    return *m_node->right;
}
const QList<Predicate>& Predicate::subpredicates() const {
    return m_node->subpredicates;
}
const QString& Predicate::entityName() const {
    return m_node->entityName;
}
bool Predicate::constantValue() const {
    return m_node->constant;
}

bool Predicate::evaluate(const ManagedObject* object) const {
    const Node& node = *m_node;
    switch (node.kind) {
    case Kind::constant:
        return node.constant;
    case Kind::allOf:
        for (const Predicate& predicate : node.subpredicates) {
            if (!predicate.evaluate(object))
                return false;
        }
        return true;
    case Kind::anyOf:
        for (const Predicate& predicate : node.subpredicates) {
            if (predicate.evaluate(object))
                return true;
        }
        return false;
    case Kind::negation:
        return !node.subpredicates.first().evaluate(object);
    case Kind::kindOf: {
        for (const EntityDescription* entity = &object->entity(); entity; entity = entity->parent()) {
            if (entity->name() == node.entityName)
                return true;
        }
        return false;
    }
    case Kind::comparison:
        break;
    }

    const QVariant left = node.left->evaluate(object);
    switch (node.op) {
    case Operator::equal:
        return equalWithOptions(left, node.right->evaluate(object), node.options);
    case Operator::notEqual:
        return !equalWithOptions(left, node.right->evaluate(object), node.options);
    case Operator::less:
    case Operator::lessOrEqual:
    case Operator::greater:
    case Operator::greaterOrEqual: {
        QVariant right = node.right->evaluate(object);
        if (!left.isValid() || !right.isValid())
            return false;
        QVariant a = left;
        if (node.options && isText(a) && isText(right)) {
            a = TextFolding::fold(a.toString(), node.options);
            right = TextFolding::fold(right.toString(), node.options);
        }
        const auto order = ValueCoding::compare(a, right);
        if (!order)
            return false;
        switch (node.op) {
        case Operator::less:
            return *order < 0;
        case Operator::lessOrEqual:
            return *order <= 0;
        case Operator::greater:
            return *order > 0;
        default:
            return *order >= 0;
        }
    }
    case Operator::in: {
        const QVariantList list = node.right->kind() == Expression::Kind::constant
                                      ? node.list
                                      : ValueCoding::toList(node.right->evaluate(object));
        for (const QVariant& element : list) {
            if (equalWithOptions(left, element, node.options))
                return true;
        }
        return false;
    }
    case Operator::contains: {
        const QVariant right = node.right->evaluate(object);
        if (left.typeId() == qMetaTypeId<ObjectList>()) {
            for (const QVariant& member : ValueCoding::toList(left)) {
                if (ValueCoding::equal(member, right))
                    return true;
            }
            return false;
        }
        if (!isText(left) || !isText(right))
            return false;
        return TextFolding::fold(left.toString(), node.options)
            .contains(TextFolding::fold(right.toString(), node.options));
    }
    case Operator::beginsWith: {
        const QVariant right = node.right->evaluate(object);
        if (!isText(left) || !isText(right))
            return false;
        return TextFolding::fold(left.toString(), node.options)
            .startsWith(TextFolding::fold(right.toString(), node.options));
    }
    }
    return false;
}
