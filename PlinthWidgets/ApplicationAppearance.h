#pragma once

#include <QtCore/QObject>
#include <QtGui/QPalette>

#include <atomic>
#include <optional>

// The application's appearance: the one that the application sets for itself (dark,
// light, or none to follow the desktop) and the effective one that results. A change of
// the effective appearance applies the matching palette to the widgets and is announced.
class ApplicationAppearance : public QObject {
    Q_OBJECT
public:
    enum class Name { light, dark };

    // The process's one instance; it follows the desktop's colour scheme from then on.
    static ApplicationAppearance& shared();

    std::optional<Name> appearance() const { return m_appearance; }
    // Main thread; none clears the application's own appearance.
    void setAppearance(std::optional<Name> appearance);

    // Whether the effective appearance is dark; any thread.
    bool effectiveIsDark() const { return m_effectiveIsDark.load(); }

    // The desktop's preference, which applies while the application sets none of its own.
    void setSystemPrefersDark(bool prefersDark);

Q_SIGNALS:
    void effectiveAppearanceChanged();

private:
    ApplicationAppearance();
    void update();

    std::optional<Name> m_appearance;
    bool m_systemPrefersDark = false;
    // The palette the application started with, which light restores.
    QPalette m_lightPalette;
    std::atomic<bool> m_effectiveIsDark = false;
};
