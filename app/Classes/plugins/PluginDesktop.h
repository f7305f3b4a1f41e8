#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

// What plug-in scripts may ask of the desktop: the file panels and the browser. Used on
// the main thread; tests put in their own.
class PluginDesktop {
public:
    virtual ~PluginDesktop() = default;

    // The file the user chose to save to, with `fileName` proposed; none when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& fileName) = 0;
    // One existing file with one of the name extensions (any file when there are none);
    // none when cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString& title, const QStringList& extensions) = 0;
    virtual void openURL(const QUrl& url) = 0;

    // Modal file dialogs and the desktop's default applications.
    static std::shared_ptr<PluginDesktop> system();
};
