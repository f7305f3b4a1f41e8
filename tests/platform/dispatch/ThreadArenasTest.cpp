#include "platform/dispatch/ThreadArenas.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QObject>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Resident anonymous memory of this process in kB.
qint64 residentAnonymousKB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// Pages freed on a thread that has ended stay resident in its arena, behind a block that is
// still in use, until the trim hands them back.
TEST(ThreadArenas, theTrimHandsBackThePagesThatEndedThreadsFreed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps freed blocks in quarantine";
#endif
    constexpr int kBlocks = 64 * 1024;
    constexpr size_t kBlockSize = 1024;
    void* kept = nullptr;
    std::thread([&kept] {
        std::vector<void*> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.push_back(std::malloc(kBlockSize));
            std::memset(blocks.back(), 1, kBlockSize);
        }
        kept = std::malloc(kBlockSize);
        for (void* block : blocks)
            std::free(block);
    }).join();
    const qint64 held = residentAnonymousKB();
    ASSERT_GT(held, 60 * 1024) << "the freed blocks were handed back before any trim";

    QObject context;
    trimFreedPagesPeriodically(&context, std::chrono::milliseconds(20));
    EXPECT_TRUE(TestSupport::waitUntil([held] { return residentAnonymousKB() < held - 48 * 1024; }))
        << "still " << residentAnonymousKB() << " kB of " << held;
    std::free(kept);
}
