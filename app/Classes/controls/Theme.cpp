#include "app/Classes/controls/Theme.h"

#include "PlinthWidgets/AppearanceMode.h"

Theme& Theme::shared() {
    static Theme* const theme = new Theme;
    return *theme;
}

Theme::Theme() : m_appearanceMode(std::make_unique<AppearanceMode>()) {
    m_appearanceMode->addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            if (!m_applying)
                performAction(Event::changed);
        },
        AppearanceMode::Event::changed);
}

Theme::~Theme() = default;

void Theme::apply(int currentAppearance) {
    // The appearance object reports its own change as well: the observers hear one.
    m_applying = true;
    m_appearanceMode->setPreferredAppearance(
        AppearanceMode::appearanceFromRaw(currentAppearance).value_or(AppearanceMode::Appearance::automatic));
    m_applying = false;
    performAction(Event::changed);
}
