#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QMetaObject>

#include <optional>

// The user's choice between a dark, a light and the desktop-following appearance, applied
// to the whole application. Every instance announces `changed` whenever the application's
// effective appearance changes, whatever caused it.
class AppearanceMode : public EventProtocol {
public:
    enum class Event : quint64 { changed = 0 };
    // The raw values are those the per-device setting stores.
    enum class Appearance : qint64 { dark = 0, light = 1, automatic = 2 };
    static std::optional<Appearance> appearanceFromRaw(qint64 raw);

    // Stores `automatic` without applying it, and starts observing the effective appearance.
    AppearanceMode();
    ~AppearanceMode() override;

    Appearance preferredAppearance() const { return m_preferredAppearance; }
    // Stores and applies the value (also when unchanged), then announces `changed`. Main thread.
    void setPreferredAppearance(Appearance appearance);

    // True for dark, false for light, the effective appearance for automatic.
    bool isDark() const;
    // Whether the application's effective appearance is dark; any thread.
    static bool currentSystemAppearanceIsDark();

    // Announces `changed` without touching the appearance.
    void interfaceThemeChanged();

private:
    QMetaObject::Connection m_appearanceObserver;
    Appearance m_preferredAppearance = Appearance::automatic;
};
