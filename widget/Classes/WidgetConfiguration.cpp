#include "widget/Classes/WidgetConfiguration.h"

#include <QtCore/QSettings>

std::optional<WidgetColorScheme> widgetColorSchemeFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return WidgetColorScheme(rawValue);
}

std::optional<WidgetAppearance> figuresAppearance(WidgetColorScheme scheme) {
    switch (scheme) {
    case WidgetColorScheme::dark:
        return WidgetAppearance::dark;
    case WidgetColorScheme::light:
        return WidgetAppearance::light;
    case WidgetColorScheme::unspecified:
    case WidgetColorScheme::automatic:
        break;
    }
    return std::nullopt;
}

const QList<WidgetDescription>& WidgetDescription::all() {
    static const QList<WidgetDescription> descriptions = {
        {WidgetKind::today,
         QStringLiteral("example.velt.com.iOS.WidgetToday"),
         QStringLiteral("WidgetTodayName"),
         QStringLiteral("WidgetTodayDescription"),
         {WidgetSize::medium, WidgetSize::small}},
        {WidgetKind::week,
         QStringLiteral("example.velt.com.iOS.WidgetWeek"),
         QStringLiteral("WidgetWeekName"),
         QStringLiteral("WidgetWeekDescription"),
         {WidgetSize::small}},
        {WidgetKind::month,
         QStringLiteral("example.velt.com.iOS.WidgetMonth"),
         QStringLiteral("WidgetMonthName"),
         QStringLiteral("WidgetMonthDescription"),
         {WidgetSize::small}},
        {WidgetKind::liveTimer,
         QStringLiteral("example.velt.com.iOS.WidgetLiveTimer"),
         QStringLiteral("WidgetLiveTimerName"),
         QStringLiteral("WidgetLiveTimerDescription"),
         {WidgetSize::medium}},
    };
    return descriptions;
}

const WidgetDescription& WidgetDescription::of(WidgetKind kind) {
    return all().at(int(kind));
}

std::optional<WidgetKind> WidgetDescription::kindFromIdentifier(const QString& identifier) {
    for (const auto& description : all())
        if (description.identifier == identifier)
            return description.kind;
    return std::nullopt;
}

QSize pixelSize(WidgetSize size) {
    return size == WidgetSize::small ? QSize(170, 170) : QSize(364, 170);
}

QString sizeName(WidgetSize size) {
    return size == WidgetSize::small ? QStringLiteral("small") : QStringLiteral("medium");
}

QString sizeNameKey(WidgetSize size) {
    return size == WidgetSize::small ? QStringLiteral("WidgetSizeSmall") : QStringLiteral("WidgetSizeMedium");
}

std::optional<WidgetSize> sizeFromName(const QString& name) {
    for (const WidgetSize size : {WidgetSize::small, WidgetSize::medium})
        if (sizeName(size) == name)
            return size;
    return std::nullopt;
}

std::optional<PlacedWidget> PlacedWidget::read(const QString& path) {
    QSettings settings(path, QSettings::IniFormat);
    const auto kind =
        WidgetDescription::kindFromIdentifier(settings.value(QStringLiteral("kind")).toString());
    if (!kind)
        return std::nullopt;
    PlacedWidget widget;
    widget.kind = *kind;
    bool ok = false;
    const int raw = settings.value(QStringLiteral("colorScheme")).toInt(&ok);
    widget.colorScheme = ok ? widgetColorSchemeFromRawValue(raw).value_or(WidgetColorScheme::unspecified)
                            : WidgetColorScheme::unspecified;
    widget.position = settings.value(QStringLiteral("position")).toPoint();
    const QList<WidgetSize>& sizes = WidgetDescription::of(*kind).supportedSizes;
    const auto size = sizeFromName(settings.value(QStringLiteral("size")).toString());
    widget.size = size && sizes.contains(*size) ? *size : sizes.first();
    return widget;
}

bool PlacedWidget::write(const QString& path) const {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("kind"), WidgetDescription::of(kind).identifier);
    settings.setValue(QStringLiteral("colorScheme"), int(colorScheme));
    settings.setValue(QStringLiteral("position"), position);
    settings.setValue(QStringLiteral("size"), sizeName(size));
    settings.sync();
    return settings.status() == QSettings::NoError;
}
