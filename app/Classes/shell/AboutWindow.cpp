#include "app/Classes/shell/AboutWindow.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"

#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>

namespace {

constexpr int kIconSize = 64;
constexpr int kListHeight = 260;

} // namespace

QList<AboutWindow::Library> AboutWindow::libraries() {
    return {
        {QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), QStringLiteral("LGPL-3.0-only")},
        {QStringLiteral("QtKeychain"), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("SQLite"), QStringLiteral("blessing (public domain)")},
        {QStringLiteral("ICU"), QStringLiteral("Unicode-DFS-2016")},
        {QStringLiteral("JavaScriptCore"), QStringLiteral("LGPL-2.1-or-later AND BSD-2-Clause")},
        {QStringLiteral("OpenSSL"), QStringLiteral("Apache-2.0")},
        {QStringLiteral("qpdf"), QStringLiteral("Apache-2.0")},
        {QStringLiteral("cmark-gfm"), QStringLiteral("BSD-2-Clause")},
        {QStringLiteral("libical"), QStringLiteral("LGPL-2.1-only OR MPL-2.0")},
        {QStringLiteral("libplist"), QStringLiteral("LGPL-2.1-or-later")},
        {QStringLiteral("libcsv"), QStringLiteral("LGPL-2.1-or-later")},
        {QStringLiteral("zlib"), QStringLiteral("Zlib")},
        {QStringLiteral("minizip"), QStringLiteral("Zlib")},
        {QStringLiteral("libxcb, libX11, libXScrnSaver"), QStringLiteral("MIT")},
        {QStringLiteral("xkbcommon"), QStringLiteral("MIT")},
    };
}

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent), m_versionLabel(new QLabel(this)), m_libraryList(new QTreeWidget(this)) {
    setWindowTitle(localized(QStringLiteral("AboutWindowTitle")));
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(localized(QStringLiteral("AppTitle")), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    name->setFont(nameFont);
    texts->addWidget(name);
    m_versionLabel->setText(localized(QStringLiteral("AboutVersion")).arg(BundleVersionString()));
    // The revision is what a bug report needs: it can be copied.
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_versionLabel);
    texts->addWidget(new QLabel(localized(QStringLiteral("CopyrightInfo")), this));
    header->addLayout(texts, 1);
    layout->addLayout(header);

    layout->addWidget(new QLabel(localized(QStringLiteral("AboutLibrariesHeading")), this));
    m_libraryList->setColumnCount(2);
    m_libraryList->setHeaderLabels(
        {localized(QStringLiteral("AboutLibraryColumn")), localized(QStringLiteral("AboutLicenceColumn"))});
    m_libraryList->setRootIsDecorated(false);
    m_libraryList->setSelectionMode(QAbstractItemView::NoSelection);
    m_libraryList->setFocusPolicy(Qt::NoFocus);
    for (const Library& library : libraries())
        m_libraryList->addTopLevelItem(new QTreeWidgetItem({library.name, library.licence}));
    m_libraryList->resizeColumnToContents(0);
    m_libraryList->resizeColumnToContents(1);
    // Every name and licence in full, without scrolling sideways.
    m_libraryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_libraryList->setMinimumWidth(m_libraryList->header()->length() + 2 * m_libraryList->frameWidth() +
                                   m_libraryList->verticalScrollBar()->sizeHint().width());
    m_libraryList->setMinimumHeight(kListHeight);
    layout->addWidget(m_libraryList, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close =
        buttons->addButton(localized(QStringLiteral("closeButtonTitle")), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
