#include "app/Classes/export/ExportFilePanels.h"

#include "app/Classes/controls/FileDialogFilters.h"
#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace {

std::optional<QString> chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> DesktopExportFilePanels::chooseFile(const QString& proposedName) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::Accept, localized(QStringLiteral("saveButtonTitle")));
    dialog.setDirectory(QDir::homePath());
    const QString suffix = QFileInfo(proposedName).suffix();
    dialog.setNameFilters(fileDialogFilters({suffix}));
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposedName);
    return chosen(dialog);
}

std::optional<QString> DesktopExportFilePanels::chooseFolder() {
    QFileDialog dialog(QApplication::activeWindow(), localized(QStringLiteral("ExportSelectFolder")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, localized(QStringLiteral("saveButtonTitle")));
    dialog.setDirectory(QDir::homePath());
    return chosen(dialog);
}
