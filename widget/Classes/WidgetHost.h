#pragma once

#include "widget/Classes/WidgetChooser.h"
#include "widget/Classes/WidgetConfiguration.h"

#include "app/SharedClasses/WidgetHostLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class WidgetWindow;
class WidgetRecordSource;

// The process's placed widgets: one window and one INI file each in its folder, the
// autostart entry while any is placed, a reload of every widget when the main program
// announces a change on the bus, and the desktop's colour scheme for those that follow it.
class WidgetHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3Widgets")
public:
    static QString serviceName() { return WidgetHostLauncher::serviceName(); }
    static QString objectPath() { return WidgetHostLauncher::objectPath(); }

    using SourceFactory = std::function<std::unique_ptr<WidgetRecordSource>()>;

    WidgetHost(QDir folder, QString autostartPath, QString executable, QDBusConnection bus,
               SourceFactory makeSource, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Opens a window for every readable file; files of unknown kinds are left alone.
    void load();
    // In the kind's first size unless `size` names another it offers.
    WidgetWindow* add(WidgetKind kind, std::optional<WidgetSize> size = std::nullopt);
    void remove(WidgetWindow* window);
    const std::vector<WidgetWindow*>& windows() const { return m_windows; }
    void reloadAll();

    // "today", "week", "month", "live-timer" or a kind's identifier.
    static std::optional<WidgetKind> kindFromName(const QString& name);
    static QDir defaultFolder();
    static QString defaultAutostartPath();

public Q_SLOTS:
    // Places a widget of a kind named by its identifier or short name; false for another name.
    Q_SCRIPTABLE bool Add(const QString& kind);
    // Shows the chooser of widgets to place, in front; one at a time.
    Q_SCRIPTABLE void Choose();

public:
    // The chooser on show, else null.
    WidgetChooser* chooser() const { return m_chooser; }

private Q_SLOTS:
    void reloadSignal();

private:
    WidgetWindow* open(const QString& path, const PlacedWidget& placed);
    void updateAutostart() const;

    QDir m_folder;
    QString m_autostartPath;
    QString m_executable;
    QDBusConnection m_bus;
    SourceFactory m_makeSource;
    std::vector<WidgetWindow*> m_windows;
    QPointer<WidgetChooser> m_chooser;
};
