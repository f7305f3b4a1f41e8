#include "app/Classes/export/ExportFileWriter.h"

#include "TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

TEST(ExportFileWriterTest, AFailedSaveLeavesNoPartFileAndTheEarlierFileWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sheet.pdf"));
    EXPECT_FALSE(ExportFileWriter::write(path, QByteArrayLiteral("first")));
    EXPECT_EQ(TestSupport::readFile(path), QByteArrayLiteral("first"));
    EXPECT_FALSE(ExportFileWriter::write(path, QByteArrayLiteral("second")));
    EXPECT_EQ(TestSupport::readFile(path), QByteArrayLiteral("second"));

    // A folder in the way, and a folder that is not there: a reason each, and nothing left behind.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.pdf")));
    const std::optional<QString> taken =
        ExportFileWriter::write(folder.filePath(QStringLiteral("taken.pdf")), QByteArrayLiteral("x"));
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->isEmpty());
    EXPECT_TRUE(ExportFileWriter::write(folder.filePath(QStringLiteral("missing/Sheet.pdf")),
                                        QByteArrayLiteral("x")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Sheet.pdf"), QStringLiteral("taken.pdf")}));
    EXPECT_EQ(TestSupport::readFile(folder.filePath(QStringLiteral("Sheet.pdf"))),
              QByteArrayLiteral("second"));
}
