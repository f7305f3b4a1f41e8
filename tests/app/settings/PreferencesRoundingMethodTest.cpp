#include "app/Classes/settings/PreferencesRoundingMethod.h"

#include <gtest/gtest.h>

TEST(PreferencesRoundingMethod, rawValuesAndImportWordsNameTheThreeMethods) {
    using M = PreferencesRoundingMethod;
    const QList<std::pair<qint64, std::optional<M>>> raw{
        {0, M::down}, {1, M::nearest}, {2, M::up}, {3, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [value, method] : raw)
        EXPECT_EQ(preferencesRoundingMethod(value), method) << value;

    const QList<std::pair<QString, std::optional<M>>> words{{QStringLiteral("DOWN"), M::down},
                                                            {QStringLiteral("NEAREST"), M::nearest},
                                                            {QStringLiteral("UP"), M::up},
                                                            {QStringLiteral("up"), std::nullopt},
                                                            {QString(), std::nullopt}};
    for (const auto& [word, method] : words)
        EXPECT_EQ(preferencesRoundingMethodFromImportValue(word), method) << word.toStdString();
}
