#include "app/Classes/import/ImportFileDialog.h"

#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

ImportFileDialog::ImportFileDialog(bool foldersToo, QWidget* parent)
    : QFileDialog(parent, localized(QStringLiteral("ImportOpenPanelTitle"))), m_foldersToo(foldersToo) {
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(localized(QStringLiteral("ImportOpenPanelFileTypes")) +
                  QStringLiteral(" (*.csv *.storedata *.data *.timingsbackup *.xml Log.json)"));
    // The list of patterns does not fit the panel's field; the import form names the type.
    setOption(QFileDialog::HideNameFilterDetails);
    // As the export panels do: the folder the program was started from means nothing to the user.
    setDirectory(QDir::homePath());
    if (foldersToo)
        setOption(QFileDialog::DontUseNativeDialog);
}

std::optional<QString> ImportFileDialog::choose(bool foldersToo) {
    ImportFileDialog dialog(foldersToo);
    dialog.exec();
    return dialog.chosenPath();
}

std::optional<QString> ImportFileDialog::chosenPath() const {
    if (result() != QDialog::Accepted)
        return std::nullopt;
    if (m_chosenFolder)
        return m_chosenFolder;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::nullopt : std::optional(files.first());
}

void ImportFileDialog::accept() {
    const QStringList chosen = selectedFiles();
    if (m_foldersToo && chosen.size() == 1 && QFileInfo(chosen.first()).isDir()) {
        m_chosenFolder = chosen.first();
        QDialog::accept();
        return;
    }
    m_chosenFolder.reset();
    QFileDialog::accept();
}
