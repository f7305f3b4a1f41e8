#include "platform/numbers/Numbers.h"

#include <cmath>

namespace Numbers {

bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloat(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isNumber(const QVariant& value) {
    return isInteger(value) || isFloat(value);
}

std::optional<qint64> wholePart(double value) {
    // -2^63 is exact as a double and fits; 2^63 is the first double that does not.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> wholeNumber(double value) {
    if (std::trunc(value) != value)
        return std::nullopt;
    return wholePart(value);
}

} // namespace Numbers
