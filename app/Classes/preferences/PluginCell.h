#pragma once

#include "app/Classes/plugins/PluginDefinition.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class LargerButton;
class QHBoxLayout;
class QLabel;

// One plug-in of the catalogue in the plug-ins pane: icon, name and version, author, the
// export-or-import and compatibility badges, the summary, and the buttons that install,
// update or remove it.
class PluginCell : public QWidget {
public:
    PluginCell();

    // Called with the row's entry by the install-or-update and the remove button.
    std::function<void(const PluginDefinition& plugin)> installHandler;
    std::function<void(const PluginDefinition& plugin)> uninstallHandler;
    // Asked to load an icon; the cell shows the bytes it is handed, if they make an image.
    std::function<void(const QUrl& url, std::function<void(const QByteArray& data)> done)> loadIcon;
    // Opens a link of the author line.
    std::function<void(const QUrl& url)> openLink;

    // `installed` is the installed copy of `availablePlugin`, if any; the program of
    // `applicationVersion` is held against the installed copy's minimum version when there
    // is one, else the catalogue's.
    void configure(const PluginDefinition& availablePlugin,
                   const std::optional<PluginDefinition>& installedPlugin, bool showAuthor,
                   const QString& applicationVersion);

    const std::optional<PluginDefinition>& availablePlugin() const { return m_availablePlugin; }
    bool showLoading() const { return m_showLoading; }
    void setShowLoading(bool showLoading) { m_showLoading = showLoading; }

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* authorLabel() const { return m_authorLabel; }
    QLabel* summaryLabel() const { return m_summaryLabel; }
    QLabel* iconView() const { return m_iconView; }
    LargerButton* updateButton() const { return m_updateButton; }
    LargerButton* removeButton() const { return m_removeButton; }
    // The badges' titles, type first.
    QStringList badges() const;

    void installClicked();
    void uninstallClicked();

private:
    void setupViews();

    std::optional<PluginDefinition> m_availablePlugin;
    bool m_showLoading = false;
    QLabel* m_summaryLabel;
    QLabel* m_authorLabel;
    QLabel* m_titleLabel;
    QLabel* m_iconView;
    LargerButton* m_updateButton;
    LargerButton* m_removeButton;
    QHBoxLayout* m_stateContentView;
};
