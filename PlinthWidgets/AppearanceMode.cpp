#include "PlinthWidgets/AppearanceMode.h"

#include "PlinthWidgets/ApplicationAppearance.h"

std::optional<AppearanceMode::Appearance> AppearanceMode::appearanceFromRaw(qint64 raw) {
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return Appearance(raw);
}

AppearanceMode::AppearanceMode() {
    ApplicationAppearance& application = ApplicationAppearance::shared();
    // Disconnected by the destructor, so the observation never outlives the instance.
    m_appearanceObserver = QObject::connect(&application, &ApplicationAppearance::effectiveAppearanceChanged,
                                            [this] { performAction(Event::changed); });
}

AppearanceMode::~AppearanceMode() {
    QObject::disconnect(m_appearanceObserver);
}

void AppearanceMode::setPreferredAppearance(Appearance appearance) {
    m_preferredAppearance = appearance;
    ApplicationAppearance& application = ApplicationAppearance::shared();
    switch (appearance) {
    case Appearance::dark:
        application.setAppearance(ApplicationAppearance::Name::dark);
        break;
    case Appearance::light:
        application.setAppearance(ApplicationAppearance::Name::light);
        break;
    case Appearance::automatic:
        application.setAppearance(std::nullopt);
        break;
    }
    performAction(Event::changed);
}

bool AppearanceMode::isDark() const {
    switch (m_preferredAppearance) {
    case Appearance::dark:
        return true;
    case Appearance::light:
        return false;
    case Appearance::automatic:
        break;
    }
    return currentSystemAppearanceIsDark();
}

bool AppearanceMode::currentSystemAppearanceIsDark() {
    return ApplicationAppearance::shared().effectiveIsDark();
}

void AppearanceMode::interfaceThemeChanged() {
    performAction(Event::changed);
}
