#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/Label.h"
#include "PlinthWidgets/Workspace.h"

#include <gtest/gtest.h>

#include <QtDBus/QDBusConnection>
#include <QtWidgets/QLabel>

TEST(ImagesTest, TintingColoursTheOpaquePixelsAndKeepsTheRest) {
    QImage source(4, 2, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixelColor(0, 0, Qt::black);
    source.setPixelColor(1, 0, QColor(255, 255, 255, 128));
    const QImage tinted = Images::tinted(source, QColor(0, 128, 255));
    EXPECT_EQ(tinted.size(), source.size());
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(0, 128, 255));
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 128);
    EXPECT_NEAR(tinted.pixelColor(1, 0).blue(), 255, 2);
    EXPECT_EQ(tinted.pixelColor(2, 1).alpha(), 0);
    EXPECT_EQ(source.pixelColor(0, 0), QColor(Qt::black)) << "the source is unchanged";
    EXPECT_TRUE(Images::tinted(QImage(), Qt::red).isNull());
}

TEST(ImagesTest, ResizesTheWholeImage) {
    QImage source(32, 8, QImage::Format_ARGB32);
    source.fill(Qt::red);
    for (int y = 0; y < 8; ++y)
        for (int x = 16; x < 32; ++x)
            source.setPixelColor(x, y, Qt::blue);
    const QImage small = Images::resized(source, QSize(16, 16));
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(small.pixelColor(2, 8), QColor(Qt::red));
    EXPECT_EQ(small.pixelColor(13, 8), QColor(Qt::blue));
}

TEST(ImagesTest, FindsTheLibrarysImagesByName) {
    EXPECT_FALSE(Images::named(QStringLiteral("ButtonDownSmall")).isNull());
    EXPECT_TRUE(Images::named(QStringLiteral("NoSuchImage")).isNull());
    EXPECT_TRUE(Images::named(QString()).isNull());
}

TEST(WorkspaceTest, AProgramRunsWhileItOwnsItsNameOnTheSessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "runs on a private session bus";
    const QString name = QStringLiteral("example.velt.Velt3Test");
    EXPECT_FALSE(Workspace::isApplicationRunning(name));
    ASSERT_TRUE(bus.registerService(name));
    EXPECT_TRUE(Workspace::isApplicationRunning(name));
    EXPECT_FALSE(Workspace::isApplicationRunning(QStringLiteral("example.velt.velt3test"))) << "case matters";
    EXPECT_FALSE(Workspace::isApplicationRunning(QStringLiteral("example.velt"))) << "no prefixes";
    EXPECT_FALSE(Workspace::isApplicationRunning(QString()));
    bus.unregisterService(name);
    EXPECT_FALSE(Workspace::isApplicationRunning(name));
}

TEST(LabelTest, IsAReadOnlyWrappingLabel) {
    std::unique_ptr<QLabel> label(makeLabel());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
}
