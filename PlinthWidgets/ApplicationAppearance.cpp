#include "PlinthWidgets/ApplicationAppearance.h"

#include "PlinthWidgets/DesktopColorScheme.h"

#include <QtWidgets/QApplication>

namespace {

QPalette darkPalette() {
    const QColor window(0x2b, 0x2b, 0x2d);
    const QColor base(0x1e, 0x1e, 0x20);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabledText(0x7a, 0x7a, 0x7e);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x29));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3d));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4e));
    palette.setColor(QPalette::Midlight, QColor(0x3e, 0x3e, 0x42));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x33));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7b, 0xf5));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x4c, 0x9a, 0xff));
    palette.setColor(QPalette::LinkVisited, QColor(0xa3, 0x7c, 0xf0));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

ApplicationAppearance& ApplicationAppearance::shared() {
    static ApplicationAppearance* instance = new ApplicationAppearance;
    return *instance;
}

ApplicationAppearance::ApplicationAppearance() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_lightPalette = QApplication::palette();
    auto* scheme = new DesktopColorScheme(this);
    connect(scheme, &DesktopColorScheme::changed, this, &ApplicationAppearance::setSystemPrefersDark);
}

void ApplicationAppearance::setAppearance(std::optional<Name> appearance) {
    m_appearance = appearance;
    update();
}

void ApplicationAppearance::setSystemPrefersDark(bool prefersDark) {
    m_systemPrefersDark = prefersDark;
    update();
}

void ApplicationAppearance::update() {
    const bool dark = m_appearance ? *m_appearance == Name::dark : m_systemPrefersDark;
    if (dark == m_effectiveIsDark.load())
        return;
    m_effectiveIsDark = dark;
    // Without widgets (a headless program) there is no palette to change.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(dark ? darkPalette() : m_lightPalette);
    Q_EMIT effectiveAppearanceChanged();
}
