#include "Plinth/Localization.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>

#include <thread>

namespace {

struct LookupCase {
    const char* name;
    QLocale locale;
    QString key;
    QString expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalizationLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LocalizationLookup, findsTheTextOfTheCurrentLanguageOrShowsTheKey) {
    const LookupCase& c = GetParam();
    TestSupport::LocaleGuard guard(c.locale);
    // A fresh bundle reads its table for the language in force now.
    const Bundle main(QStringLiteral(":/Velt3"));
    EXPECT_EQ(main.localizedString(c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizationLookup,
    ::testing::Values(LookupCase{"EnglishKey", QLocale(QLocale::English), QStringLiteral("QuitAlertTimerYes"),
                                 QStringLiteral("Quit and stop the timer")},
                      LookupCase{"GermanKey", QLocale(QLocale::German), QStringLiteral("QuitAlertTimerYes"),
                                 QStringLiteral("Beenden und Timer stoppen")},
                      LookupCase{"UntranslatedLanguageFallsBackToEnglish", QLocale(QLocale::Japanese),
                                 QStringLiteral("QuitAlertTimerYes"),
                                 QStringLiteral("Quit and stop the timer")},
                      LookupCase{"MissingKeyShowsTheKey", QLocale(QLocale::English),
                                 QStringLiteral("NoSuchKey"), QStringLiteral("NoSuchKey")},
                      LookupCase{"EmptyTextStaysEmpty", QLocale(QLocale::English), QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Localization, aTableReadOnAHelperThreadAnswersHere) {
    TestSupport::LocaleGuard guard(QLocale(QLocale::German));
    const Bundle main(QStringLiteral(":/Velt3"));
    std::thread([&main] { main.loadStrings(); }).join();
    EXPECT_EQ(main.localizedString(QStringLiteral("QuitAlertTimerYes")),
              QStringLiteral("Beenden und Timer stoppen"));
}

TEST(Localization, lookupInAnotherBundleIgnoresTheMainTable) {
    EXPECT_EQ(localized(QStringLiteral("OnlyInMain")), QStringLiteral("Only in the main bundle"));
    EXPECT_EQ(localizedFrom(QStringLiteral("OnlyInMain"), Bundle::plinth()), QStringLiteral("OnlyInMain"));
}

TEST(Localization, oneThingTakesTheKeysTextForOneWhereTheTableHasIt) {
    const struct {
        const char* key;
        double count;
        const char* text;
    } cases[] = {
        {"RowsLeft", 1, "%1 row left"},
        {"RowsLeft", 0, "%1 rows left"},
        {"RowsLeft", 2, "%1 rows left"},
        {"RowsLeft", 1.5, "%1 rows left"},
        {"OnlyInMain", 1, "Only in the main bundle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedCount(QString::fromLatin1(c.key), c.count), QString::fromLatin1(c.text))
            << c.key << " " << c.count;
}

TEST(Localization, libraryBundleIsCompiledIntoTheProgram) {
    EXPECT_TRUE(Bundle::plinth().exists());
    EXPECT_FALSE(Bundle(QStringLiteral(":/NoSuchBundle")).exists());
}

} // namespace
