#pragma once

#include <QtCore/QString>

#include <optional>

// Installs a plug-in's ZIP package into the plug-in folder. Nothing of a package is trusted:
// it is checked whole before anything is written, unpacked into a hidden folder beside the
// plug-ins, checked again, and only then moved in place of the installed copy by renaming,
// so a package that fails at any step leaves the installed plug-in as it was.
class PluginPackage {
public:
    struct Limits {
        qint64 maxEntries = 10000;
        qint64 maxUnpackedBytes = 64LL * 1024 * 1024;
    };

    // The error message of a failed installation, localised.
    using Error = QString;

    // The package must hold exactly one folder at its top level with a valid "plugin.json";
    // when `expectedID` is given, the manifest must carry it. The installed plug-in with the
    // package's id (whatever its folder's name) is replaced.
    static std::optional<Error> install(const QString& archivePath, const QString& pluginFolder,
                                        const std::optional<QString>& expectedID, const Limits& limits);
    static std::optional<Error> install(const QString& archivePath, const QString& pluginFolder,
                                        const std::optional<QString>& expectedID) {
        return install(archivePath, pluginFolder, expectedID, Limits());
    }
};
