#pragma once

#include <QtWidgets/QFileDialog>

#include <optional>

// Picks what to import: a file of the kinds the importers read, or, where the chosen importer
// also reads folders (a Timings backup is a package folder), a folder as well. Such a dialog
// opens a folder on a double click and chooses it with Open; the platform's own dialogs
// choose either files or folders, never both, so it is always the program's own one.
class ImportFileDialog : public QFileDialog {
public:
    explicit ImportFileDialog(bool foldersToo, QWidget* parent = nullptr);

    // Runs the dialog modally; none when it was cancelled.
    static std::optional<QString> choose(bool foldersToo);

    // What was chosen once the dialog ended; none when it was cancelled.
    std::optional<QString> chosenPath() const;

    void accept() override;

private:
    bool m_foldersToo;
    std::optional<QString> m_chosenFolder;
};
