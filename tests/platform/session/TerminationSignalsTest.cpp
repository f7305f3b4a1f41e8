#include "platform/session/TerminationSignals.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignalsTest, eachSignalThatEndsAProgramArrivesOnTheMainThread) {
    TerminationSignals signals;
    QList<int> received;
    QObject::connect(&signals, &TerminationSignals::received, [&](int signal) { received << signal; });
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        std::raise(signal);
    EXPECT_TRUE(received.isEmpty()) << "nothing runs inside the handler";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (QList<int>{SIGTERM, SIGHUP, SIGINT}));
}
