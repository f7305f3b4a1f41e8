#include "app/Classes/import/ImportFileDialog.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// Open with a folder selected chooses the folder where the importer reads folders, and
// otherwise opens it; a file is chosen either way.
TEST(ImportFileDialogTest, choosesAFolderOnlyWhereFoldersAreTakenAndAFileAlways) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir root(home.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Timings.timingsbackup/com.mediaatelier.timings2.sync")));
    const QString folder = root.filePath(QStringLiteral("Timings.timingsbackup"));
    const QString file = root.filePath(QStringLiteral("hours.csv"));
    ASSERT_TRUE(TestSupport::writeFile(file, "project,date\n"));
    const struct {
        const char* sentence;
        bool foldersToo;
        QString picked;
        std::optional<QString> chosen;
        QString shownFolder;
    } cases[] = {
        {"a package folder where folders are taken", true, folder, folder, home.path()},
        {"a file where folders are taken", true, file, file, home.path()},
        {"a folder where only files are taken opens", false, folder, std::nullopt, folder},
        {"a file where only files are taken", false, file, file, home.path()},
    };
    for (const auto& c : cases) {
        ImportFileDialog dialog(c.foldersToo);
        dialog.setDirectory(home.path());
        dialog.selectFile(c.picked);
        dialog.accept();
        EXPECT_EQ(dialog.chosenPath(), c.chosen) << c.sentence;
        EXPECT_EQ(dialog.directory().canonicalPath(), QDir(c.shownFolder).canonicalPath()) << c.sentence;
    }
}

TEST(ImportFileDialogTest, opensInTheHomeFolderWhereverTheProgramWasStarted) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    ImportFileDialog dialog(false);
    QDir::setCurrent(started);
    EXPECT_EQ(dialog.directory().canonicalPath(), QDir::home().canonicalPath());
}
