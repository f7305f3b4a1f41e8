#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QObject>

#include <memory>

class AppearanceMode;

// The one place where the program's views learn whether they are dark or light, and hear
// when that changes: it passes the appearance observer's changes on as its own `changed`.
// Main thread only.
class Theme : public QObject, public EventProtocol {
public:
    enum class Event : quint64 { changed = 0 };

    static Theme& shared();

    Theme();
    ~Theme() override;

    AppearanceMode& appearanceMode() const { return *m_appearanceMode; }
    // Makes the per-device choice (0 dark, 1 light, anything else automatic) the
    // application's appearance and announces `changed`.
    void apply(int currentAppearance);

private:
    std::unique_ptr<AppearanceMode> m_appearanceMode;
    bool m_applying = false;
};
