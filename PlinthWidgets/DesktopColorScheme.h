#pragma once

#include <QtCore/QObject>

class QDBusMessage;

// The desktop's colour scheme as the desktop portal tells it on the session bus
// ("org.freedesktop.appearance" / "color-scheme": 1 prefers dark, 0 and 2 do not). Read
// once without blocking and followed through the portal's SettingChanged signal; light
// wherever no portal answers.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QObject* parent = nullptr);

    bool prefersDark() const { return m_prefersDark; }

Q_SIGNALS:
    void changed(bool prefersDark);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void apply(const QVariant& value);

    bool m_prefersDark = false;
};
