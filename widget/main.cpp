#include "widget/Classes/WidgetHost.h"
#include "widget/Classes/WidgetRecordSource.h"

#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

#include <cstdio>

namespace {

QIcon trayIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x00, 0xCA, 0x8F), 4));
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char* argv[]) {
    LocaleHelpers::adoptFormattingLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velt3Widgets"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption addOption(QStringLiteral("add"), QStringLiteral("Places a widget of KIND."),
                                       QStringLiteral("KIND"));
    parser.addOption(addOption);
    const QCommandLineOption chooseOption(QStringLiteral("choose"),
                                          QStringLiteral("Shows the widgets to place."));
    parser.addOption(chooseOption);
    parser.process(app);
    const bool choose = parser.isSet(chooseOption);
    const QString addKind = parser.value(addOption);
    if (!addKind.isEmpty() && !WidgetHost::kindFromName(addKind)) {
        std::fprintf(stderr, "Unknown widget kind: %s (today, week, month, live-timer)\n",
                     qPrintable(addKind));
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && !bus.registerService(WidgetHost::serviceName())) {
        // One process shows every widget: a second start hands its request over and ends.
        if (!addKind.isEmpty()) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(WidgetHost::serviceName(), WidgetHost::objectPath(),
                                               WidgetHost::serviceName(), QStringLiteral("Add"));
            call << addKind;
            bus.call(call);
        }
        if (choose)
            bus.call(QDBusMessage::createMethodCall(WidgetHost::serviceName(), WidgetHost::objectPath(),
                                                    WidgetHost::serviceName(), QStringLiteral("Choose")));
        return 0;
    }

    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    WidgetHost host(
        WidgetHost::defaultFolder(), WidgetHost::defaultAutostartPath(),
        QCoreApplication::applicationFilePath(), bus, [configFolder] {
            return std::make_unique<WidgetRecordSource>(
                UserDefaults::standard(),
                UserDefaults(configFolder + QStringLiteral("/Velt3/example.velt.Velt3Widgets.ini")));
        });
    bus.registerObject(WidgetHost::objectPath(), &host, QDBusConnection::ExportScriptableSlots);

    QMenu menu;
    QMenu* addMenu = menu.addMenu(localized(QStringLiteral("WidgetAddWidget")));
    for (const WidgetDescription& description : WidgetDescription::all()) {
        QAction* action = addMenu->addAction(localized(description.nameKey));
        action->setToolTip(localized(description.descriptionKey));
        QObject::connect(action, &QAction::triggered, &host,
                         [&host, kind = description.kind] { host.add(kind); });
    }
    menu.addSeparator();
    menu.addAction(localized(QStringLiteral("WidgetQuit")), &app, &QCoreApplication::quit);
    QSystemTrayIcon tray(trayIcon());
    tray.setContextMenu(&menu);
    tray.show();

    host.load();
    if (!addKind.isEmpty())
        host.Add(addKind);
    if (choose)
        host.Choose();
    return app.exec();
}
