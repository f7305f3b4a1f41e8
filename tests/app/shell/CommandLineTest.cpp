#include "app/Classes/shell/CommandLine.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, helpAndVersionAreAnsweredAndEveryOtherStartGoesOn) {
    SetBundleVersion(QStringLiteral("3.4.5"), QStringLiteral("0123456789ab+"));
    const QString usage = localized(QStringLiteral("CommandLineUsage")) + u'\n';
    const QString version = QStringLiteral("Velt3 3.4.5 (0123456789ab+)\n");
    struct Case {
        const char* sentence;
        QStringList arguments;
        // None: the program starts and prints nothing.
        std::optional<QString> printed;
    };
    const Case cases[] = {
        {"--help", {QStringLiteral("--help")}, usage},
        {"-h", {QStringLiteral("-h")}, usage},
        {"--version", {QStringLiteral("--version")}, version},
        {"an option after another", {QStringLiteral("--hidden"), QStringLiteral("--version")}, version},
        {"the first of two", {QStringLiteral("--version"), QStringLiteral("--help")}, version},
        {"no argument", {}, std::nullopt},
        {"started hidden by the bus", {QStringLiteral("--hidden")}, std::nullopt},
        {"started at login", {QStringLiteral("--login-item")}, std::nullopt},
        {"a URL, even one with the words in it", {QStringLiteral("velt://x?--help")}, std::nullopt},
    };
    for (const Case& c : cases) {
        QString output;
        QTextStream out(&output);
        const std::optional<int> code = CommandLine::answer(c.arguments, out);
        EXPECT_EQ(code.has_value(), c.printed.has_value()) << c.sentence;
        EXPECT_EQ(code.value_or(0), 0) << c.sentence;
        EXPECT_EQ(output, c.printed.value_or(QString())) << c.sentence;
    }
    EXPECT_TRUE(usage.contains(QStringLiteral("--intent list")));
    SetBundleVersion(QString(), QString());
}

TEST(CommandLineTest, aHotKeyCommandStartsWithAKnownNameAndIsRefusedWithoutOne) {
    struct Case {
        const char* sentence;
        QStringList arguments;
        // None: the program starts with this hot-key command.
        std::optional<int> code;
        std::optional<QString> hotkey;
    };
    const Case cases[] = {
        {"each name",
         {QStringLiteral("--hotkey"), QStringLiteral("time-entry")},
         std::nullopt,
         QStringLiteral("time-entry")},
        {"beside other options",
         {QStringLiteral("--hidden"), QStringLiteral("--hotkey"), QStringLiteral("menu")},
         std::nullopt,
         QStringLiteral("menu")},
        {"an unknown name",
         {QStringLiteral("--hotkey"), QStringLiteral("Notes")},
         2,
         QStringLiteral("Notes")},
        {"no name", {QStringLiteral("--hotkey")}, 2, QString()},
        {"an option in place of the name",
         {QStringLiteral("--hotkey"), QStringLiteral("--version")},
         2,
         QStringLiteral("--version")},
        {"no hot key", {QStringLiteral("velt://team")}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        QString output;
        QTextStream out(&output);
        EXPECT_EQ(CommandLine::answer(c.arguments, out), c.code) << c.sentence;
        EXPECT_EQ(CommandLine::hotkeyName(c.arguments), c.hotkey) << c.sentence;
        EXPECT_EQ(output.contains(QStringLiteral("show, menu, start-stop, notes, time-entry")),
                  c.code.has_value())
            << c.sentence;
    }
    const QString usage = localized(QStringLiteral("CommandLineUsage"));
    for (const QString& name : {"show", "menu", "start-stop", "notes", "time-entry"})
        EXPECT_TRUE(usage.contains(name)) << name.toStdString();
}
