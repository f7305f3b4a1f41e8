#include "app/Classes/model/FieldBounds.h"

#include <QtCore/QHash>

#include <cmath>

namespace {

// Amounts of money: cents stay exact up to a trillion, and a rate that high still gives
// finite revenue for any bounded duration, distance or quantity.
constexpr FieldBounds::Bound money{-1e12, 1e12, false};

const QHash<QString, FieldBounds::Bound>& bounds() {
    static const QHash<QString, FieldBounds::Bound> table{
        {QStringLiteral("hourlyRate"), money},
        {QStringLiteral("defaultHourlyRate"), money},
        {QStringLiteral("kilometerRate"), money},
        {QStringLiteral("fixedRate"), money},
        {QStringLiteral("plannedBudget"), money},
        {QStringLiteral("quantity"), {-1e9, 1e9, false}},
        // Seconds: beyond three centuries either way.
        {QStringLiteral("plannedDuration"), {-1e10, 1e10, false}},
        // Metres: a million kilometres.
        {QStringLiteral("traveledDistance"), {0, 1e9, false}},
        // A step of a day at most: a longer one rounds every record to nothing or to days.
        {QStringLiteral("roundingMinutes"), {1, 1440, true}},
        // 0 down, 1 nearest, 2 up.
        {QStringLiteral("roundingMethod"), {0, 2, true}},
    };
    return table;
}

QString number(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

std::optional<FieldBounds::Bound> FieldBounds::of(const QString& attribute) {
    const auto found = bounds().constFind(attribute);
    return found == bounds().constEnd() ? std::nullopt : std::optional<Bound>(*found);
}

QString FieldBounds::check(const QString& attribute, double value, const QString& name) {
    const std::optional<Bound> bound = of(attribute);
    if (!bound)
        return {};
    if (!std::isfinite(value) || value < bound->lowest || value > bound->highest)
        return QStringLiteral("\"%1\" must be %2 from %3 to %4.")
            .arg(name, bound->whole ? QStringLiteral("a whole number") : QStringLiteral("a number"),
                 number(bound->lowest), number(bound->highest));
    if (bound->whole && std::trunc(value) != value)
        return QStringLiteral("\"%1\" must be a whole number.").arg(name);
    return {};
}
