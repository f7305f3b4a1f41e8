#include "app/Classes/preferences/PreferencesPluginsViewController.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/plugins/PluginCatalog.h"
#include "app/Classes/preferences/PluginCell.h"

#include "Plinth/FileURL.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/SyncSpinner.h"
#include "VellumWidgets/FormViewFactory.h"
#include "VellumWidgets/LargerButton.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

PreferencesPluginsViewController::PreferencesPluginsViewController(Services services)
    : FormPopoverViewController(FormViewFactory::shared()), m_services(std::move(services)) {}

PreferencesPluginsViewController::~PreferencesPluginsViewController() = default;

ControllerView* PreferencesPluginsViewController::makeView() {
    return new ScreenView(*this);
}

void PreferencesPluginsViewController::viewDidLoad() {
    setupViews();
    QObject::connect(m_openPluginFolderButton, &QPushButton::clicked, this,
                     [this] { openPluginFolderClicked(); });
    QObject::connect(m_pluginAboutButton, &QPushButton::clicked, this, [this] { pluginAboutClicked(); });
    m_loadingSpinner->show();
    static_cast<SyncSpinner*>(m_loadingSpinner)->startAnimation(1.0);
    QPointer<PreferencesPluginsViewController> self(this);
    PluginCatalog::fetchPlugins(m_services.apiClient, [self](const QList<PluginDefinition>& plugins) {
        if (self)
            self->pluginsLoaded(plugins);
    });
}

void PreferencesPluginsViewController::setupViews() {
    QWidget* view = ScreenView::widget(*this);
    view->setFixedSize(720, 520);
    m_network = new QNetworkAccessManager(view);

    m_openPluginFolderButton = new LargerButton;
    m_openPluginFolderButton->setText(localized(QStringLiteral("PluginOpenFolder")));
    m_pluginAboutButton = new LargerButton;
    m_pluginAboutButton->setFlat(true);
    m_pluginAboutButton->setText(localized(QStringLiteral("PluginAboutButton")));
    m_messageLabel = new QLabel;
    m_messageLabel->setWordWrap(true);
    m_messageLabel->hide();
    m_tableViewView = new CustomTableViewView;
    m_tableViewView->setEnableDrag(false);
    m_tableViewView->setDelegate(this);
    m_loadingSpinner = new SyncSpinner(SyncSpinner::SpinnerType::normal);
    m_loadingSpinner->hide();

    auto* layout = new QGridLayout(view);
    layout->setContentsMargins(0, 18, 0, 0);
    layout->setVerticalSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 0, 18, 0);
    buttons->addWidget(m_openPluginFolderButton);
    buttons->addStretch(1);
    buttons->addWidget(m_pluginAboutButton);
    layout->addLayout(buttons, 0, 0);
    layout->addWidget(m_messageLabel, 1, 0);
    layout->addWidget(m_tableViewView, 2, 0);
    layout->setRowStretch(2, 1);
    layout->addWidget(m_loadingSpinner, 0, 0, 3, 1, Qt::AlignCenter);
}

void PreferencesPluginsViewController::pluginsLoaded(const QList<PluginDefinition>& plugins) {
    if (m_loadingSpinner) {
        static_cast<SyncSpinner*>(m_loadingSpinner)->stopAnimation();
        m_loadingSpinner->hide();
    }
    m_availablePlugins = plugins;
    reloadPlugins();
}

void PreferencesPluginsViewController::reloadPlugins() {
    m_installedPlugins = m_services.pluginManager.loadPlugins();
    m_pluginAuthors.clear();
    for (const PluginDefinition& plugin : std::as_const(m_availablePlugins))
        m_pluginAuthors.insert(plugin.author);
    if (!m_tableViewView)
        return;
    QList<QVariant> ids;
    for (const PluginDefinition& plugin : std::as_const(m_availablePlugins))
        ids.append(plugin.id);
    m_tableViewView->setDataList(ids);
    // The same ids may stand for new states: every row is configured again.
    m_tableViewView->reloadData();
}

QWidget* PreferencesPluginsViewController::view(int row) {
    return pluginCell(row);
}

PluginCell* PreferencesPluginsViewController::pluginCell(int row) {
    auto* cell = m_tableViewView
                     ? dynamic_cast<PluginCell*>(m_tableViewView->makeView(QStringLiteral("PluginCell")))
                     : nullptr;
    if (!cell) {
        cell = new PluginCell;
        QPointer<PreferencesPluginsViewController> self(this);
        QPointer<PluginCell> weakCell(cell);
        cell->installHandler = [self, weakCell](const PluginDefinition& plugin) {
            if (self)
                self->installPlugin(plugin, weakCell);
        };
        cell->uninstallHandler = [self](const PluginDefinition& plugin) {
            if (self)
                self->uninstallPlugin(plugin);
        };
        cell->loadIcon = [self](const QUrl& url, std::function<void(const QByteArray&)> done) {
            if (self)
                self->loadIcon(url, std::move(done));
        };
        cell->openLink = [self](const QUrl& url) {
            if (self)
                self->openLink(url);
        };
    }
    if (row < 0 || row >= m_availablePlugins.size())
        return cell;
    const PluginDefinition& entry = m_availablePlugins.at(row);
    const QList<PluginDefinition> installed = PluginManager::filterPlugins(m_installedPlugins, entry.id);
    cell->configure(entry, installed.isEmpty() ? std::nullopt : std::optional(installed.first()),
                    m_pluginAuthors.size() > 1, m_services.applicationVersion);
    return cell;
}

void PreferencesPluginsViewController::installPlugin(const PluginDefinition& plugin, PluginCell* cell) {
    if (plugin.isBuiltIn.value_or(false)) {
        m_services.openURL(plugin.authorUrl);
        return;
    }
    // A second click while the row installs changes nothing.
    if (cell && cell->showLoading())
        return;
    if (cell) {
        cell->setShowLoading(true);
        cell->updateButton()->setShowProgress(true);
    }
    m_messageLabel->hide();
    QPointer<PreferencesPluginsViewController> self(this);
    QPointer<PluginCell> weakCell(cell);
    const PluginManager::Confirmation confirm =
        m_services.confirmInstall ? m_services.confirmInstall : [](const QString&) { return false; };
    m_services.pluginManager.install(plugin, confirm,
                                     [self, weakCell](const std::optional<PluginPackage::Error>& error) {
                                         if (weakCell) {
                                             weakCell->setShowLoading(false);
                                             weakCell->updateButton()->setShowProgress(false);
                                         }
                                         if (!self)
                                             return;
                                         self->m_messageLabel->setText(error.value_or(QString()));
                                         self->m_messageLabel->setVisible(error.has_value());
                                         self->reloadPlugins();
                                     });
}

void PreferencesPluginsViewController::uninstallPlugin(const PluginDefinition& plugin) {
    m_services.pluginManager.uninstall(plugin.id);
    reloadPlugins();
}

void PreferencesPluginsViewController::openPluginFolderClicked() {
    const QString folder = m_services.pluginManager.pluginFolderURL();
    FileURL::createDirectoryIfNeeded(folder);
    m_services.openURL(QUrl::fromLocalFile(folder));
}

void PreferencesPluginsViewController::pluginAboutClicked() {
    const QUrl url(localized(QStringLiteral("PluginAboutURL")), QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        m_services.openURL(url);
}

void PreferencesPluginsViewController::loadIcon(const QUrl& url,
                                                std::function<void(const QByteArray& data)> done) {
    if (!m_network)
        return;
    QNetworkReply* reply = m_network->get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            done(reply->readAll());
    });
}

// Only web and mail links leave the program; the program's own commands are never opened
// from a catalogue's text.
void PreferencesPluginsViewController::openLink(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        m_services.openURL(url);
}
