#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QTreeWidget;

// The Help menu's About window: the program's name, version and copyright, and the libraries
// it is built on with their licences.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    struct Library {
        QString name;
        // Its licence as an SPDX expression, glossed where the identifier alone says little.
        QString licence;
    };
    // Those the program links, Qt with the version it runs on.
    static QList<Library> libraries();

    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_versionLabel; }
    QTreeWidget* libraryList() const { return m_libraryList; }

private:
    QLabel* m_versionLabel;
    QTreeWidget* m_libraryList;
};
