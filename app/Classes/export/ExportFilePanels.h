#pragma once

#include <QtCore/QString>

#include <optional>

// The panels a save asks for its location, run modally; none when the user cancelled.
class ExportFilePanels {
public:
    virtual ~ExportFilePanels() = default;
    // The path of the file to write, proposing `proposedName` (with its extension).
    virtual std::optional<QString> chooseFile(const QString& proposedName) = 0;
    // The folder to write several files into.
    virtual std::optional<QString> chooseFolder() = 0;
};

// The desktop's file dialogs, which may create folders.
class DesktopExportFilePanels : public ExportFilePanels {
public:
    std::optional<QString> chooseFile(const QString& proposedName) override;
    std::optional<QString> chooseFolder() override;
};
