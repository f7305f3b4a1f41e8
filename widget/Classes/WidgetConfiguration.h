#pragma once

#include "widget/Classes/WidgetModel.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <optional>

// The four widgets the process offers, in the order of the "Add widget" choice.
enum class WidgetKind { today, week, month, liveTimer };

// The colour scheme a user picks for one placed widget.
enum class WidgetColorScheme { unspecified = 0, dark = 1, light = 2, automatic = 3 };

// None outside 0 to 3.
std::optional<WidgetColorScheme> widgetColorSchemeFromRawValue(int rawValue);
// Dark and light force the figures widgets' scheme; the other two follow the system.
std::optional<WidgetAppearance> figuresAppearance(WidgetColorScheme scheme);

enum class WidgetSize { small, medium };

// The fixed description of one kind of widget.
struct WidgetDescription {
    WidgetKind kind;
    // The stable identity placed widgets are stored under.
    QString identifier;
    QString nameKey;
    QString descriptionKey;
    // The first is the one a new widget gets.
    QList<WidgetSize> supportedSizes;

    static const QList<WidgetDescription>& all();
    static const WidgetDescription& of(WidgetKind kind);
    static std::optional<WidgetKind> kindFromIdentifier(const QString& identifier);
};

QSize pixelSize(WidgetSize size);

// One placed widget as its own INI file keeps it.
struct PlacedWidget {
    WidgetKind kind = WidgetKind::today;
    WidgetColorScheme colorScheme = WidgetColorScheme::unspecified;
    QPoint position;

    // None for a file without a known kind; a scheme outside 0 to 3 reads as unspecified.
    static std::optional<PlacedWidget> read(const QString& path);
    bool write(const QString& path) const;
};
