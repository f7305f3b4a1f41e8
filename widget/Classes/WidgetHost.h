#pragma once

#include "widget/Classes/WidgetConfiguration.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class WidgetWindow;
class WidgetRecordSource;

// The process's placed widgets: one window and one INI file each in its folder, the
// autostart entry while any is placed, and a reload of every widget when the main program
// announces a change on the bus.
class WidgetHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3Widgets")
public:
    static QString serviceName() { return QStringLiteral("example.velt.Velt3Widgets"); }
    static QString objectPath() { return QStringLiteral("/example/velt/Velt3Widgets"); }

    using SourceFactory = std::function<std::unique_ptr<WidgetRecordSource>()>;

    WidgetHost(QDir folder, QString autostartPath, QString executable, QDBusConnection bus,
               SourceFactory makeSource, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Opens a window for every readable file; files of unknown kinds are left alone.
    void load();
    WidgetWindow* add(WidgetKind kind);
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
};
