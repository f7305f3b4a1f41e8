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
QString sizeName(WidgetSize size);
// The localisation key of the size's name for users.
QString sizeNameKey(WidgetSize size);
std::optional<WidgetSize> sizeFromName(const QString& name);

// One placed widget as its own INI file keeps it.
struct PlacedWidget {
    WidgetKind kind = WidgetKind::today;
    WidgetColorScheme colorScheme = WidgetColorScheme::unspecified;
    QPoint position;
    WidgetSize size = WidgetSize::medium;

    // None for a file without a known kind; a scheme outside 0 to 3 reads as unspecified,
    // and a size the kind does not offer (or none, in files of earlier versions) as its first.
    static std::optional<PlacedWidget> read(const QString& path);
    bool write(const QString& path) const;
};
