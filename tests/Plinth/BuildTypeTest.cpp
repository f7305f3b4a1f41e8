#include "Plinth/BuildType.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildType, followsTheBuildSettingAndIsNeverDebug) {
    EXPECT_EQ(BuildType::isTestFlight(), bool(VELT_BETA_BUILD));
    EXPECT_FALSE(BuildType::isDebug());
}

} // namespace
