#include "app/Classes/preferences/PreferencesViewController.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/WindowCloseKeys.h"
#include "app/Classes/preferences/PreferencesBackupForm.h"
#include "app/Classes/preferences/PreferencesDeveloperForm.h"
#include "app/Classes/preferences/PreferencesGeneralForm.h"
#include "app/Classes/preferences/PreferencesHotkeyForm.h"
#include "app/Classes/preferences/PreferencesPluginsViewController.h"
#include "app/Classes/preferences/PreferencesReminderForm.h"
#include "app/Classes/preferences/PreferencesSupportForm.h"
#include "app/Classes/preferences/PreferencesSyncForm.h"
#include "app/Classes/preferences/PreferencesWorkingTimesForm.h"
#include "app/Classes/scripting/shortcuts/PluginShortcutsForm.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/BuildType.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/GlobalHotKeyManager.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyle>

namespace {

struct TabDescription {
    const char* labelKey;
    // A freedesktop icon name, and the style's own icon where the theme has none.
    const char* iconName;
    QStyle::StandardPixmap fallback;
};

constexpr TabDescription kTabs[] = {
    {"PreferencesGeneral", "computer", QStyle::SP_ComputerIcon},
    {"PreferencesWorkingTimes", "go-home", QStyle::SP_DirHomeIcon},
    {"PreferencesReminder", "dialog-information", QStyle::SP_MessageBoxInformation},
    {"PreferencesHotkeys", "input-keyboard", QStyle::SP_DesktopIcon},
    {"PreferencesCloud", "network-workgroup", QStyle::SP_DriveNetIcon},
    {"PreferencesShortcuts", "system-run", QStyle::SP_CommandLink},
    {"PreferencesPlugins", "application-x-addon", QStyle::SP_FileDialogDetailedView},
    {"PreferencesBackup", "document-revert", QStyle::SP_BrowserReload},
    {"PreferencesSupport", "help-about", QStyle::SP_MessageBoxQuestion},
};
static_assert(std::size(kTabs) == PreferencesViewController::numberOfPanes);

QIcon tabIcon(const TabDescription& tab) {
    return QIcon::fromTheme(QLatin1String(tab.iconName), QApplication::style()->standardIcon(tab.fallback));
}

} // namespace

PreferencesViewController::PreferencesViewController(World& world)
    : AnimatedTabViewController(nullptr), m_world(world) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    WindowCloseKeys::install(*this);
    setObjectName(QStringLiteral("Velt3PreferencesWindow"));
    setWindowTitle(localized(QStringLiteral("MainNavPreferences")));
    for (int position = 0; position < numberOfPanes; ++position)
        makeTabItem(position);
    selectTab(general);
    const std::optional<QUrl> url = world.lastURL();
    if (url && url->toString().contains(QLatin1String("plugins"))) {
        selectTab(plugins);
        world.setLastURL(std::nullopt);
    }
}

PreferencesViewController::~PreferencesViewController() = default;

void PreferencesViewController::makeTabItem(int position) {
    const std::shared_ptr<const FormViewFactoryProtocoll> factory = FormViewFactory::shared();
    const QString label = localized(QLatin1String(kTabs[position].labelKey));
    if (position == plugins) {
        QPointer<PreferencesViewController> window(this);
        addTab(label, tabIcon(kTabs[position]),
               std::make_shared<PreferencesPluginsViewController>(PreferencesPluginsViewController::Services{
                   PluginManager(&m_world.apiClient()), m_world.apiClient(), BundleVersionShortString(),
                   [window](const QString& question) {
                       return QMessageBox::question(window, QString(), question) == QMessageBox::Yes;
                   },
                   [](const QUrl& url) { QDesktopServices::openUrl(url); }}));
        return;
    }
    std::shared_ptr<Form> form;
    switch (position) {
    case general:
        form = std::make_shared<PreferencesGeneralForm>(m_world.model(), factory);
        break;
    case reminder:
        form = std::make_shared<PreferencesReminderForm>(m_world.model(), m_world.formatter().time, factory);
        break;
    case hotkeys:
        form = std::make_shared<PreferencesHotkeyForm>(
            m_world.model(), m_world.detachedDialogManager().globalHotKeyManager().isAvailable(), factory);
        break;
    case backup:
        form = std::make_shared<PreferencesBackupForm>(m_world.model(), m_world.backupDaemon(),
                                                       m_world.analyticsTracker(), m_world.syncController(),
                                                       factory);
        break;
    case support: {
        World& world = m_world;
        form = std::make_shared<PreferencesSupportForm>(
            world.model(), world.analyticsTracker(),
            [&world, factory] {
                return std::make_shared<PreferencesDeveloperForm>(world, BuildType::isTestFlight(), factory);
            },
            factory);
        break;
    }
    case workingTimes: {
        World& world = m_world;
        form = std::make_shared<PreferencesWorkingTimesForm>(
            PreferencesWorkingTimesForm::Services{world.model(), world.formatter(), &world.apiClient(),
                                                  &world.membersModel(),
                                                  [&world](std::function<void()> completion) {
                                                      world.syncController().syncAll(std::move(completion));
                                                  }},
            std::nullopt, factory);
        break;
    }
    case cloud:
        form = std::make_shared<PreferencesSyncForm>(m_world, factory);
        break;
    case shortcuts:
        form = std::make_shared<PluginShortcutsForm>(m_world.shortcutsController(), m_world.model(), factory);
        break;
    }
    auto container = std::make_shared<FormViewController>(std::move(form), m_world.model());
    QPointer<PreferencesViewController> self(this);
    container->addObserver(
        this,
        [self](EventProtocol*, const QVariant&) {
            // After the container's own layout.
            MainQueue::async([self] {
                if (self)
                    self->updateWindowSizeForSelectedTab();
            });
        },
        FormContainerViewController::Event::sizeChanged);
    addTab(label, tabIcon(kTabs[position]), std::move(container));
}

void PreferencesViewController::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}

void PreferencesViewController::closeEvent(QCloseEvent* event) {
    if (willClose)
        willClose();
    AnimatedTabViewController::closeEvent(event);
}
