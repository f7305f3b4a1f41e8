#include "Plinth/DistanceFormatter.h"

#include "Plinth/DecimalFormatter.h"
#include "Plinth/LocaleHelpers.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <optional>

namespace {

// Unit words the reader accepts, English and German, compared without regard to case.
struct UnitWord {
    const char16_t* word;
    double metres;
};

constexpr double Mile = 1609.344;
constexpr UnitWord UnitWords[] = {
    {u"km", 1000.0},        {u"kilometer", 1000.0},  {u"kilometers", 1000.0},
    {u"kilometre", 1000.0}, {u"kilometres", 1000.0}, {u"m", 1.0},
    {u"meter", 1.0},        {u"meters", 1.0},        {u"metre", 1.0},
    {u"metres", 1.0},       {u"mi", Mile},           {u"mile", Mile},
    {u"miles", Mile},       {u"meile", Mile},        {u"meilen", Mile},
    {u"ft", 0.3048},        {u"foot", 0.3048},       {u"feet", 0.3048},
    {u"fuß", 0.3048},       {u"yd", 0.9144},         {u"yard", 0.9144},
    {u"yards", 0.9144},
};

std::optional<double> metresPerUnit(QStringView word) {
    for (const UnitWord& unit : UnitWords) {
        if (word.compare(QStringView(unit.word), Qt::CaseInsensitive) == 0)
            return unit.metres;
    }
    return std::nullopt;
}

// Building an ICU formatter takes many times longer than formatting with it, and a figure
// that counts up is written on every frame: each thread keeps the one it built last, for as
// long as the locale and its unit stay.
const icu::number::LocalizedNumberFormatter& distanceNumbers(const QByteArray& locale, bool metric) {
    struct Built {
        QByteArray locale;
        bool metric = false;
        std::optional<icu::number::LocalizedNumberFormatter> formatter;
    };
    thread_local Built built;
    if (!built.formatter || built.locale != locale || built.metric != metric) {
        built.formatter = icu::number::NumberFormatter::withLocale(icu::Locale(locale.constData()))
                              .unit(metric ? icu::MeasureUnit::getKilometer() : icu::MeasureUnit::getMile())
                              .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                              .grouping(UNUM_GROUPING_OFF)
                              .precision(icu::number::Precision::maxFraction(2))
                              .roundingMode(UNUM_ROUND_HALFEVEN);
        built.locale = locale;
        built.metric = metric;
    }
    return *built.formatter;
}

} // namespace

double DistanceFormatter::inShownUnit(double metres, bool metric) {
    return metric ? metres / 1000.0 : metres / 1000.0 * KILOMETERS_TO_MILES;
}

double DistanceFormatter::metresPerShownUnit(bool metric) {
    return metric ? 1000.0 : Mile;
}

QString DistanceFormatter::stringFromDistance(double metres) const {
    const bool metric = LocaleHelpers::useMetricDistances();
    const double value = inShownUnit(metres, metric);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        distanceNumbers(LocaleHelpers::icuLocaleName(), metric).formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return QString::number(value);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString DistanceFormatter::stringFor(const QVariant& value) const {
    return stringFromDistance(DecimalFormatter::isNumber(value) ? value.toDouble() : 0.0);
}

double DistanceFormatter::distanceFromString(const QString& text) const {
    const bool metric = LocaleHelpers::useMetricDistances();
    // Where the locale is not metric, distances are read the American way.
    const DecimalFormatter numbers(DecimalFormatter::Style::Decimal,
                                   metric ? QLocale() : QLocale(QLocale::English, QLocale::UnitedStates));

    // A number, then a unit word: the number ends where a letter begins.
    const auto read = [&numbers](const QString& distance) -> double {
        const QString trimmed = distance.trimmed();
        qsizetype unitStart = 0;
        while (unitStart < trimmed.size() && !trimmed.at(unitStart).isLetter())
            ++unitStart;
        const std::optional<double> number = numbers.number(trimmed.left(unitStart).trimmed());
        const std::optional<double> perUnit = metresPerUnit(QStringView(trimmed).mid(unitStart).trimmed());
        if (!number || !perUnit)
            return -1.0;
        return *number * *perUnit;
    };

    const double first = read(text);
    if (first >= 0)
        return first;
    return read(text + (metric ? QStringLiteral("km") : QStringLiteral("mi")));
}
