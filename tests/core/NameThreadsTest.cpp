// Loads decode and build tracks on several threads at once: the name rules and the number helpers
// must give every thread the same result, bit for bit, as a single thread does.
#include "core/Mulberry32.h"
#include "core/NameText.h"
#include "core/Numbers.h"
#include "core/Roles.h"
#include "core/Track.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** Everything one name and one number yield, flattened into comparable text. */
std::string digest (const std::string& name, double x)
{
    const auto role = kestro::roleDetails (name);
    const auto rank = kestro::rankDetails (name);
    const auto track = kestro::buildTrack (name, 1, {}, x);
    std::string out = role.role + "|" + role.cleanedName + "|" + std::to_string (role.matched) + std::to_string (role.returnPath) + std::to_string (role.roleUnsure);
    out += "|" + rank.rank + "|" + rank.word + "|" + kestro::text::toUtf8 (kestro::cleanRankName (name));
    out += "|" + track.id + "|" + track.role + "|" + std::to_string (track.silent);
    out += "|" + kestro::jsNumberToString (x) + "|" + kestro::jsToFixed (x, 3) + "|" + kestro::jsNumberToString (kestro::jsRound (x));
    // The logarithms go in as bit patterns because std::to_string prints six decimals and would
    // hide a difference in the last bits.
    out += "|" + std::to_string (std::bit_cast<std::uint64_t> (kestro::jsLog (x))) + "|" + std::to_string (std::bit_cast<std::uint64_t> (kestro::db (x)));
    return out;
}

TEST (NameThreads, ManyThreadsGetTheSameResultsAsOne)
{
    const std::vector<std::string> names = {
        "01_KickDrum_L.wav",
        "Vocal Delay.wav",
        "Piano - Vox double.wav",
        "Ad Lib Vox.wav",
        "Main Backing.wav",
        "Synth Voice.wav",
        "Snare_02.wav",
        "808s.wav",
        "Overheads.wav",
        "Click.wav",
        "Fl\xC3\xA4"
        "che.wav",
        "\xC3\x28\xED\xA0\x80.wav",
        "\xE9\xBC\x93 \xF0\x9F\xA5\x81.wav",
        "Cafe\xCC\x81.wav",
        "",
        "....",
        ".wav",
        std::string (4000, 'K') + "ick_L_01.wav",
    };
    constexpr std::uint32_t kSeed = 99u;
    constexpr int kDraws = 400;
    std::vector<double> numbers = { 0.0, -0.0, 0.5, -2.5, 0.001, 1e21, 1e-7 };
    kestro::Mulberry32 rng (kSeed);
    for (int i = 0; i < kDraws; ++i)
        numbers.push_back ((rng.next() - 0.5) * std::ldexp (1.0, rng.choose (200) - 100));

    std::vector<std::string> expected;
    // The 18 names are reused in turn over 407 numbers, so each name meets more than twenty of
    // them. This runs before any thread starts and is the single-threaded reference.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        expected.push_back (digest (names[i % names.size()], numbers[i]));

    constexpr int kThreads = 8;
    constexpr int kRounds = 3;
    // A starting gate: each thread counts itself in and yields until the count reaches zero, so
    // the first cannot finish before the last exists. The count must equal the number of threads
    // started, or they wait forever.
    std::atomic<int> waiting{ kThreads };
    // The rows are allocated at full size up front and each thread writes to its own row alone, so
    // no lock is needed.
    std::vector<std::vector<std::string>> results (kThreads, std::vector<std::string> (numbers.size()));
    const auto work = [&] (std::size_t thread)
    {
        waiting.fetch_sub (1);
        while (waiting.load() > 0)
            std::this_thread::yield();
        auto& mine = results[thread];
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t i = 0; i < numbers.size(); ++i)
            {
                // Each thread walks the inputs from its own starting point, so they collide on different ones.
                const auto j = (i + thread * 37) % numbers.size();
                // Thread 7 starts at index 259, and the modulo wraps it round, so one round still
                // fills each slot exactly once.
                auto text = digest (names[j % names.size()], numbers[j]);
                // The first round stores and the later ones compare. The marker text has no '|',
                // so it can equal no digest and the final comparison reports it.
                if (round == 0)
                    mine[j] = std::move (text);
                else if (text != mine[j])
                    mine[j] = "changed between rounds";
            }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
        threads.emplace_back (work, t);
    // Joining makes the workers' writes visible here, so the results may be read without atomics.
    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
        for (std::size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ (results[static_cast<std::size_t> (t)][i], expected[i]) << "seed " << kSeed << " thread " << t << " input " << i;
}
} // namespace
