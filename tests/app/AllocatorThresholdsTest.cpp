#include "app/AllocatorThresholds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

using namespace zentrak;

namespace {

#if defined(__GLIBC__) && defined(__linux__)
// The page faults of this thread so far that the kernel met without reading a file: the fresh
// pages the allocator was given.
long freshPages()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}
#endif

} // namespace

// Large buffers taken together and given back, over and over, each written in part, as a PDF
// writer compresses its pages: once the heap holds them, taking them again costs no fresh page.
TEST(AllocatorThresholds, LargeBuffersTakenAgainCostNoFreshPages)
{
#if !defined(__GLIBC__) || !defined(__linux__)
    GTEST_SKIP() << "the thresholds are glibc's";
#else
    SetAllocatorThresholds();
    constexpr std::size_t kMiB = 1 << 20, kPage = 4096, kWritten = kMiB;
    struct Case
    {
        int buffers;
        std::size_t size;
    };
    // Two of 16 MiB as Qt's PDF writer takes for a page; three of 20 MiB, more than the C
    // library left to itself keeps at the heap's top after freeing blocks of that size.
    for (const Case c : {Case{2, 16 * kMiB}, Case{3, 20 * kMiB}}) {
        SCOPED_TRACE(testing::Message() << c.buffers << " buffers of " << c.size / kMiB << " MiB");
        const auto takeAndGiveBack = [&] {
            std::vector<volatile char *> buffers;
            for (int i = 0; i < c.buffers; ++i) {
                auto *buffer = static_cast<volatile char *>(std::malloc(c.size));
                ASSERT_NE(buffer, nullptr);
                for (std::size_t at = 0; at < kWritten; at += kPage)
                    buffer[at] = char(at / kPage);
                buffers.push_back(buffer);
            }
            for (volatile char *buffer : buffers)
                std::free(const_cast<char *>(buffer));
        };
        // The first rounds grow the heap to what the buffers need.
        takeAndGiveBack();
        takeAndGiveBack();
        const long before = freshPages();
        for (int round = 0; round < 3; ++round)
            takeAndGiveBack();
        // Given back each round, the written pages would come fresh each round: 3 x 256 a buffer.
        EXPECT_LT(freshPages() - before, 16);
    }
#endif
}
