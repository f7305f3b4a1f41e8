#include "app/Classes/plugins/PluginDesktop.h"

#include "app/Classes/controls/FileDialogFilters.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace {

class SystemDesktop : public PluginDesktop {
public:
    std::optional<QString> chooseSaveFile(const QString& fileName) override {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDirectory(QDir::homePath());
        dialog.setNameFilters(fileDialogFilters({QFileInfo(fileName).suffix()}));
        dialog.selectFile(fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }

    std::optional<QString> chooseOpenFile(const QString& title, const QStringList& extensions) override {
        QFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDirectory(QDir::homePath());
        dialog.setNameFilters(fileDialogFilters(extensions));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }

    void openURL(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

} // namespace

std::shared_ptr<PluginDesktop> PluginDesktop::system() {
    return std::make_shared<SystemDesktop>();
}
