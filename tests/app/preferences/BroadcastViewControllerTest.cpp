#include "app/Classes/preferences/BroadcastViewController.h"

#include <gtest/gtest.h>

namespace {

Broadcast item(QString title, QString message, std::optional<QUrl> url = std::nullopt) {
    Broadcast broadcast;
    broadcast.uniqueID = 42;
    broadcast.title = std::move(title);
    broadcast.message = std::move(message);
    broadcast.url = std::move(url);
    return broadcast;
}

} // namespace

TEST(BroadcastViewControllerTest, thePlaceholdersAreFilledEverywhereInTheirOrder) {
    const QString filled = BroadcastViewController::fill(
        QStringLiteral("{CONTENT}|{FONT_SIZE}|{TINT_COLOR}|{TINT_COLOR}"), QStringLiteral("size {FONT_SIZE}"),
        BroadcastViewController::palette().at(0));
    EXPECT_EQ(filled, QStringLiteral("size 15|15|#F58C6E|#F58C6E"));
}

TEST(BroadcastViewControllerTest, onlyWebAndMailLinksOpenAndOnlyOnAClick) {
    BroadcastViewController sheet(item(QStringLiteral("News"),
                                       QStringLiteral("<script>document.write('ran')</script><p>Hello</p>"
                                                      "<a href=\"javascript:alert(1)\">x</a><img src=\"file:///etc/passwd\">")));
    QList<QUrl> opened;
    sheet.openURL = [&](const QUrl& url) { opened.append(url); };
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens by itself";
    EXPECT_FALSE(sheet.shownHTML().contains(QStringLiteral("ran</"))) << "scripts do not run";
    for (const char* link : {"https://velt.example/a", "mailto:news@velt.example", "javascript:alert(1)",
                             "file:///etc/passwd", "velt://projects"})
        sheet.linkClicked(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://velt.example/a")),
                                   QUrl(QStringLiteral("mailto:news@velt.example"))}));
    EXPECT_TRUE(sheet.hasHeadline());
}

TEST(BroadcastViewControllerTest, theButtonsTellWhetherTheItemWasReadOrPutOff) {
    for (const bool later : {false, true}) {
        auto* sheet = new BroadcastViewController(item(QString(), QStringLiteral("m")));
        EXPECT_FALSE(sheet->hasHeadline()) << "an empty title has no headline";
        std::optional<std::pair<qint64, bool>> answer;
        sheet->doneButtonHandler = [&](qint64 identifier, bool readLater) { answer = std::pair(identifier, readLater); };
        sheet->show();
        later ? sheet->readLaterButtonClicked() : sheet->closeButtonClicked();
        EXPECT_EQ(answer, std::pair(qint64(42), later));
    }
}
