#include "app/Classes/preferences/PreferencesViewController.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/WindowCloseKeys.h"
#include "app/Classes/forms/PreferencesWorkingTimesForm.h"
#include "app/Classes/preferences/PluginShortcutsForm.h"
#include "app/Classes/preferences/PreferencesBackupForm.h"
#include "app/Classes/preferences/PreferencesDeveloperForm.h"
#include "app/Classes/preferences/PreferencesGeneralForm.h"
#include "app/Classes/preferences/PreferencesHotkeyForm.h"
#include "app/Classes/preferences/PreferencesPluginsViewController.h"
#include "app/Classes/preferences/PreferencesReminderForm.h"
#include "app/Classes/preferences/PreferencesSupportForm.h"
#include "app/Classes/preferences/PreferencesSyncForm.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/sync/SyncController.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/BuildType.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"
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

PreferencesViewController::PreferencesViewController(PreferencesEnvironment environment)
    : AnimatedTabViewController(nullptr), m_environment(std::move(environment)) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    WindowCloseKeys::install(*this);
    setObjectName(QStringLiteral("Velt3PreferencesWindow"));
    setWindowTitle(localized(QStringLiteral("MainNavPreferences")));
    for (int position = 0; position < numberOfPanes; ++position)
        makeTabItem(position);
    selectTab(general);
    const std::optional<QUrl> url = m_environment.lastURL();
    if (url && url->toString().contains(QLatin1String("plugins"))) {
        selectTab(plugins);
        m_environment.setLastURL(std::nullopt);
    }
}

PreferencesViewController::~PreferencesViewController() = default;

void PreferencesViewController::makeTabItem(int position) {
    const std::shared_ptr<const FormViewFactoryProtocoll> factory = FormViewFactory::shared();
    const QString label = localized(QLatin1String(kTabs[position].labelKey));
    if (position == plugins) {
        QPointer<PreferencesViewController> window(this);
        addTab(
            label, tabIcon(kTabs[position]),
            std::make_shared<PreferencesPluginsViewController>(PreferencesPluginsViewController::Services{
                PluginManager(&m_environment.apiClient), m_environment.apiClient, BundleVersionShortString(),
                [window](const QString& question) {
                    return QMessageBox::question(window, QString(), question) == QMessageBox::Yes;
                },
                [](const QUrl& url) { QDesktopServices::openUrl(url); }}));
        return;
    }
    std::shared_ptr<Form> form;
    switch (position) {
    case general:
        form = std::make_shared<PreferencesGeneralForm>(m_environment.model,
                                                        m_environment.updateAutostartState, factory);
        break;
    case reminder:
        form = std::make_shared<PreferencesReminderForm>(m_environment.model, m_environment.formatter.time,
                                                         factory);
        break;
    case hotkeys:
        form = std::make_shared<PreferencesHotkeyForm>(m_environment.model, m_environment.hotKeysAvailable,
                                                       factory);
        break;
    case backup:
        form = std::make_shared<PreferencesBackupForm>(m_environment.model, m_environment.backupDaemon,
                                                       m_environment.analyticsTracker,
                                                       m_environment.syncController, factory);
        break;
    case support: {
        const PreferencesEnvironment& environment = m_environment;
        form = std::make_shared<PreferencesSupportForm>(
            environment.model, environment.analyticsTracker,
            [environment, factory] {
                return std::make_shared<PreferencesDeveloperForm>(environment, BuildType::isTestFlight(),
                                                                  factory);
            },
            factory);
        break;
    }
    case workingTimes: {
        SyncController& syncController = m_environment.syncController;
        form = std::make_shared<PreferencesWorkingTimesForm>(
            PreferencesWorkingTimesForm::Services{m_environment.model, m_environment.formatter,
                                                  &m_environment.apiClient, &m_environment.membersModel,
                                                  [&syncController](std::function<void()> completion) {
                                                      syncController.syncAll(std::move(completion));
                                                  }},
            std::nullopt, factory);
        break;
    }
    case cloud:
        form = std::make_shared<PreferencesSyncForm>(m_environment, factory);
        break;
    case shortcuts:
        form = std::make_shared<PluginShortcutsForm>(m_environment.shortcutsController, m_environment.model,
                                                     factory);
        break;
    }
    auto container = std::make_shared<FormViewController>(std::move(form), m_environment.model);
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
