#include "core/LoadEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using kestro::load::decodedLoadBytes;
using kestro::load::exceedsMemoryLimit;

constexpr std::uint64_t kStereo180Kept = 180ull * 22050 * 4;
constexpr std::uint64_t kStereo180Working = 180ull * (2 * 176400 + 2 * 44100 * 4);

TEST (LoadEstimate, OneStereoFileKeepsMonoAndWorksPerChannel)
{
    const auto one = decodedLoadBytes (180.0, 44100.0, 2);
    ASSERT_TRUE (one.ok);
    EXPECT_EQ (one.bytes, kStereo180Kept + kStereo180Working);

    const double seconds[] = { 180.0 };
    const double rates[] = { 44100.0 };
    const std::int32_t channels[] = { 2 };
    const auto list = decodedLoadBytes (seconds, rates, channels, 1);
    ASSERT_TRUE (list.ok);
    EXPECT_EQ (list.bytes, one.bytes);
}

TEST (LoadEstimate, FractionalBytesRoundUp)
{
    // A third of a second: neither term is a whole number of bytes.
    const double seconds = 1.0 / 3.0;
    const auto one = decodedLoadBytes (seconds, 22050.0, 1);
    ASSERT_TRUE (one.ok);
    const long double exact = static_cast<long double> (seconds) * 88200.0L + static_cast<long double> (seconds) * (176400.0L + 22050.0L * 4.0L);
    EXPECT_EQ (one.bytes, static_cast<std::uint64_t> (std::ceil (exact)));
}

TEST (LoadEstimate, AllKeptBytesButOnlyTheFourLargestWorkingSizes)
{
    // Six mono files at 22050 Hz of 10..60 s: working = seconds * (176400 + 88200).
    std::vector<double> seconds{ 10, 60, 20, 50, 30, 40 };
    std::vector<double> rates (6, 22050.0);
    std::vector<std::int32_t> channels (6, 1);
    const auto estimate = decodedLoadBytes (seconds.data(), rates.data(), channels.data(), 6);
    ASSERT_TRUE (estimate.ok);
    const std::uint64_t kept = (10 + 60 + 20 + 50 + 30 + 40) * 88200ull;
    const std::uint64_t working = (60 + 50 + 40 + 30) * 264600ull;
    EXPECT_EQ (estimate.bytes, kept + working);

    // The working sizes are ranked on their own: a short file with many channels at a high rate
    // outweighs longer mono files, and the longest file (at a low rate) drops out of the four.
    seconds = { 60, 10, 50, 48, 30, 20 };
    rates = { 8000.0, 192000.0, 22050.0, 22050.0, 22050.0, 44100.0 };
    channels = { 1, 256, 1, 1, 1, 2 };
    const auto mixed = decodedLoadBytes (seconds.data(), rates.data(), channels.data(), 6);
    ASSERT_TRUE (mixed.ok);
    const std::uint64_t mixedKept = (60 + 10 + 50 + 48 + 30 + 20) * 88200ull;
    const std::uint64_t wide = 10ull * (256 * 176400ull + 256 * 192000ull * 4);
    const std::uint64_t stereo = 20ull * (2 * 176400ull + 2 * 44100ull * 4);
    EXPECT_EQ (mixed.bytes, mixedKept + wide + stereo + (50 + 48) * 264600ull);
}

TEST (LoadEstimate, AnyBadFileMakesTheWholeListNotOk)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        double seconds, rate;
        std::int32_t channels;
    };
    // What a file whose header cannot be read reports (no rate, no channels, no length) is refused too.
    const Case cases[] = {
        { "unreadable header", nan, 0.0, 0 },
        { "257 channels", 10.0, 44100.0, 257 },
        { "no channels", 10.0, 44100.0, 0 },
        { "negative channels", 10.0, 44100.0, -2 },
        { "sample rate 0", 10.0, 0.0, 2 },
        { "NaN sample rate", 10.0, nan, 2 },
        { "infinite sample rate", 10.0, inf, 2 },
        { "negative length", -1.0, 44100.0, 2 },
        { "NaN length", nan, 44100.0, 2 },
        { "infinite length", inf, 44100.0, 2 },
        { "beyond 64 bits", 1e300, 44100.0, 2 },
        { "beyond 64 bits by rate", 1e6, 1e300, 256 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto one = decodedLoadBytes (c.seconds, c.rate, c.channels);
        EXPECT_FALSE (one.ok);
        EXPECT_EQ (one.bytes, 0u);
        const double seconds[] = { 5.0, c.seconds };
        const double rates[] = { 44100.0, c.rate };
        const std::int32_t channels[] = { 2, c.channels };
        EXPECT_FALSE (decodedLoadBytes (seconds, rates, channels, 2).ok);
    }

    // Zero length (either sign) and 256 channels are valid.
    EXPECT_TRUE (decodedLoadBytes (0.0, 44100.0, 2).ok);
    EXPECT_TRUE (decodedLoadBytes (-0.0, 44100.0, 2).ok);
    EXPECT_EQ (decodedLoadBytes (-0.0, 44100.0, 2).bytes, 0u);
    EXPECT_TRUE (decodedLoadBytes (1.0, 48000.0, 256).ok);
}

TEST (LoadEstimate, SizesBeyond32BitsAreExactAndSumsBeyond64BitsAreNotOk)
{
    // Ten hours of 8-channel 192 kHz audio: far above 4 GiB, still exact in 64 bits.
    const auto big = decodedLoadBytes (36000.0, 192000.0, 8);
    ASSERT_TRUE (big.ok);
    EXPECT_EQ (big.bytes, 36000ull * 88200 + 36000ull * (8 * 176400ull + 8 * 192000ull * 4));
    EXPECT_GT (big.bytes, std::uint64_t{ 1 } << 32);

    // Each file fits in 64 bits, but their sum does not.
    const double seconds = 1.5e13;
    ASSERT_TRUE (decodedLoadBytes (seconds, 22050.0, 1).ok);
    const double manySeconds[] = { seconds, seconds, seconds, seconds };
    const double rates[] = { 22050.0, 22050.0, 22050.0, 22050.0 };
    const std::int32_t channels[] = { 1, 1, 1, 1 };
    EXPECT_FALSE (decodedLoadBytes (manySeconds, rates, channels, 4).ok);
}

TEST (LoadEstimate, ListCountsAndMissingArrays)
{
    const double seconds[] = { 1.0 };
    const double rates[] = { 44100.0 };
    const std::int32_t channels[] = { 1 };
    const auto empty = decodedLoadBytes (nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE (empty.ok);
    EXPECT_EQ (empty.bytes, 0u);
    EXPECT_FALSE (exceedsMemoryLimit (empty.bytes, 1024, 60));
    EXPECT_FALSE (decodedLoadBytes (seconds, rates, channels, -1).ok);
    EXPECT_FALSE (decodedLoadBytes (nullptr, rates, channels, 1).ok);
    EXPECT_FALSE (decodedLoadBytes (seconds, nullptr, channels, 1).ok);
    EXPECT_FALSE (decodedLoadBytes (seconds, rates, nullptr, 1).ok);
}

TEST (LoadEstimate, MemoryLimitAllowsExactlyTheShare)
{
    const std::uint64_t memory = 16384ull * 1048576ull;
    // memory * 60 / 100 = 10307921510.4 bytes: the largest allowed need is 10307921510.
    const std::uint64_t allowed = 10307921510ull;
    EXPECT_FALSE (exceedsMemoryLimit (allowed, memory, 60));
    EXPECT_TRUE (exceedsMemoryLimit (allowed + 1, memory, 60));

    // A share that comes out whole: 1000 bytes at 60 % allows 600 and not 601.
    EXPECT_FALSE (exceedsMemoryLimit (600, 1000, 60));
    EXPECT_TRUE (exceedsMemoryLimit (601, 1000, 60));

    EXPECT_TRUE (exceedsMemoryLimit (0, memory, 101));
    EXPECT_FALSE (exceedsMemoryLimit (memory, memory, 100));
    EXPECT_TRUE (exceedsMemoryLimit (1, memory, 0));
    EXPECT_FALSE (exceedsMemoryLimit (0, 0, 0));
}
} // namespace
