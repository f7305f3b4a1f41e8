#pragma once

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/plugins/PluginDefinition.h"
#include "app/Classes/plugins/PluginManager.h"

#include "Vellum/FormPopoverViewController.h"

#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

class APIClient;
class LargerButton;
class PluginCell;
class QLabel;
class QNetworkAccessManager;

// The plug-ins pane of the preferences: the catalogue's plug-ins in its order, each with
// its state against the installed copy, installed, updated and removed from here; above the
// list, buttons that open the plug-in folder and a page about plug-ins. Plug-ins installed
// by hand that the catalogue does not list are not shown.
class PreferencesPluginsViewController : public FormPopoverViewController,
                                         public CustomTableViewViewDataDelegate {
public:
    struct Services {
        PluginManager pluginManager;
        APIClient& apiClient;
        QString applicationVersion;
        // Asked before a plug-in is downloaded.
        PluginManager::Confirmation confirmInstall;
        // Opens a web page or a folder on the desktop.
        std::function<void(const QUrl& url)> openURL;
    };

    explicit PreferencesPluginsViewController(Services services);
    ~PreferencesPluginsViewController() override;

    void viewDidLoad() override;

    const QList<PluginDefinition>& availablePlugins() const { return m_availablePlugins; }
    const QList<PluginDefinition>& installedPlugins() const { return m_installedPlugins; }
    CustomTableViewView* tableViewView() const { return m_tableViewView; }
    QWidget* loadingSpinner() const { return m_loadingSpinner; }
    LargerButton* openPluginFolderButton() const { return m_openPluginFolderButton; }
    LargerButton* pluginAboutButton() const { return m_pluginAboutButton; }
    // The last installation's failure; hidden while there is none.
    QLabel* messageLabel() const { return m_messageLabel; }

    void pluginsLoaded(const QList<PluginDefinition>& plugins);
    // Reads the installed plug-ins again and configures every row anew.
    void reloadPlugins();
    PluginCell* pluginCell(int row);
    void installPlugin(const PluginDefinition& plugin, PluginCell* cell);
    void uninstallPlugin(const PluginDefinition& plugin);
    void openPluginFolderClicked();
    void pluginAboutClicked();

    bool canSelect(int) override { return false; }
    QWidget* view(int row) override;
    double height(int) override { return 140; }
    bool canDrag(int) override { return false; }
    void moveRows(const QList<int>&, int) override {}
    void didSelect(QWidget*, int) override {}
    void didDeselect(QWidget*, int) override {}
    void selectionDidChange(const QList<int>&) override {}
    QAction* leadingAction(int) override { return nullptr; }
    QAction* trailingAction(int) override { return nullptr; }
    void tableViewDidScroll() override {}

protected:
    ControllerView* makeView() override;

private:
    void setupViews();
    void loadIcon(const QUrl& url, std::function<void(const QByteArray& data)> done);
    void openLink(const QUrl& url) const;

    Services m_services;
    QList<PluginDefinition> m_availablePlugins;
    QList<PluginDefinition> m_installedPlugins;
    QSet<QString> m_pluginAuthors;
    QWidget* m_loadingSpinner = nullptr;
    LargerButton* m_openPluginFolderButton = nullptr;
    LargerButton* m_pluginAboutButton = nullptr;
    QLabel* m_messageLabel = nullptr;
    CustomTableViewView* m_tableViewView = nullptr;
    QNetworkAccessManager* m_network = nullptr;
};
