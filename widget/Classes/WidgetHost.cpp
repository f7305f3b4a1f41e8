#include "widget/Classes/WidgetHost.h"

#include "widget/Classes/MainProgramBus.h"
#include "widget/Classes/WidgetChooser.h"
#include "widget/Classes/WidgetRecordSource.h"
#include "widget/Classes/WidgetWindow.h"
#include "widget/Classes/X11DesktopWindow.h"

#include "app/SharedClasses/WidgetReloadSignal.h"
#include "PlinthWidgets/ApplicationAppearance.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

#include <utility>

namespace {
const char* kPathProperty = "veltWidgetPath";
}

WidgetHost::WidgetHost(QDir folder, QString autostartPath, QString executable, QDBusConnection bus,
                       SourceFactory makeSource, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_autostartPath(std::move(autostartPath)),
      m_executable(std::move(executable)), m_bus(std::move(bus)), m_makeSource(std::move(makeSource)) {
    m_bus.connect(QString(), WidgetReloadSignal::path(), WidgetReloadSignal::interface(),
                  WidgetReloadSignal::name(), this, SLOT(reloadSignal()));
    ApplicationAppearance& appearance = ApplicationAppearance::shared();
    connect(&appearance, &ApplicationAppearance::effectiveAppearanceChanged, this, [this, &appearance] {
        for (WidgetWindow* window : m_windows)
            window->setSystemDark(appearance.effectiveIsDark());
    });
}

WidgetHost::~WidgetHost() {
    delete m_chooser;
    // A window that goes waits for its fetch while events go on; a reload heard meanwhile
    // finds no window.
    for (WidgetWindow* window : std::exchange(m_windows, {}))
        delete window;
}

QDir WidgetHost::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/Velt3/widgets"));
}

QString WidgetHost::defaultAutostartPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/example.velt.Velt3Widgets.desktop");
}

void WidgetHost::load() {
    const QStringList files = m_folder.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString path = m_folder.filePath(file);
        if (const auto placed = PlacedWidget::read(path))
            open(path, *placed);
    }
    updateAutostart();
}

WidgetWindow* WidgetHost::add(WidgetKind kind, std::optional<WidgetSize> size) {
    if (!m_folder.exists() && !m_folder.mkpath(QStringLiteral(".")))
        return nullptr;
    PlacedWidget placed;
    placed.kind = kind;
    const QList<WidgetSize>& sizes = WidgetDescription::of(kind).supportedSizes;
    placed.size = size && sizes.contains(*size) ? *size : sizes.first();
    placed.position = QPoint(40 + 24 * int(m_windows.size()), 40 + 24 * int(m_windows.size()));
    const QString path =
        m_folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ini"));
    if (!placed.write(path))
        return nullptr;
    WidgetWindow* window = open(path, placed);
    updateAutostart();
    return window;
}

void WidgetHost::remove(WidgetWindow* window) {
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found == m_windows.end())
        return;
    QFile::remove(window->property(kPathProperty).toString());
    m_windows.erase(found);
    window->deleteLater();
    updateAutostart();
}

void WidgetHost::reloadAll() {
    for (WidgetWindow* window : m_windows)
        window->reload();
}

std::optional<WidgetKind> WidgetHost::kindFromName(const QString& name) {
    const QStringList shortNames = {QStringLiteral("today"), QStringLiteral("week"), QStringLiteral("month"),
                                    QStringLiteral("live-timer")};
    const int index = int(shortNames.indexOf(name));
    if (index >= 0)
        return WidgetKind(index);
    return WidgetDescription::kindFromIdentifier(name);
}

bool WidgetHost::Add(const QString& kind) {
    const auto found = kindFromName(kind);
    return found && add(*found);
}

void WidgetHost::Choose() {
    if (!m_chooser) {
        m_chooser = new WidgetChooser;
        m_chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_chooser, &WidgetChooser::chosen, this,
                [this](WidgetKind kind, WidgetSize size) { add(kind, size); });
    }
    m_chooser->show();
    m_chooser->raise();
    m_chooser->activateWindow();
}

void WidgetHost::reloadSignal() {
    reloadAll();
}

WidgetWindow* WidgetHost::open(const QString& path, const PlacedWidget& placed) {
    auto* window = new WidgetWindow(placed, m_makeSource(), MainProgramBus(m_bus));
    window->setProperty(kPathProperty, path);
    window->setSystemDark(ApplicationAppearance::shared().effectiveIsDark());
    connect(window, &WidgetWindow::moved, this, [window, path] { window->placed().write(path); });
    connect(window, &WidgetWindow::removeRequested, this, [this, window] { remove(window); });
    m_windows.push_back(window);
    pinToDesktop(*window);
    window->show();
    window->reload();
    return window;
}

void WidgetHost::updateAutostart() const {
    if (m_windows.empty()) {
        QFile::remove(m_autostartPath);
        return;
    }
    QDir().mkpath(QFileInfo(m_autostartPath).absolutePath());
    QSaveFile file(m_autostartPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QString quoted = m_executable;
    // Quoted as the desktop entry format asks: these four escaped, a percent sign doubled.
    for (const QChar special : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        quoted.replace(special, QStringLiteral("\\") + special);
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Velt3 Widgets\nExec=\"%1\"\n"
                              "X-GNOME-Autostart-enabled=true\nNoDisplay=true\n")
                   .arg(quoted)
                   .toUtf8());
    file.commit();
}
