/*
 * Checks that KesWorkPool::run calls each index once, returns after the last piece, can be called
 * from inside a piece and from several threads, and passes an exception on to its caller. Atomic
 * counters record the calls, since pieces may run on different threads.
 */
#include "pipeline/KesWorkPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST (KesWorkPool, RunsEveryPieceOnceAndReturnsWhenAllAreDone)
{
    // With 0 helpers the calling thread has to do all the work, which is why threads() is one more
    // than the helpers.
    for (const int helpers : { 0, 1, 6 })
    {
        SCOPED_TRACE (helpers);
        KesWorkPool pool (helpers);
        EXPECT_EQ (pool.threads(), helpers + 1);
        for (const std::size_t count : { std::size_t{ 0 }, std::size_t{ 1 }, std::size_t{ 3 }, std::size_t{ 1000 } })
        {
            std::vector<std::atomic<int>> runs (count);
            pool.run (count, [&] (std::size_t i)
                      { runs[i].fetch_add (1); });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ (runs[i].load(), 1) << "piece " << i << " of " << count;
        }
    }
}

TEST (KesWorkPool, PiecesMayAskAgainAndSeveralThreadsMayAskAtOnce)
{
    KesWorkPool pool (3);
    std::atomic<int> leaves{ 0 };
    const auto nested = [&]
    {
        // Up to four callers and their pieces wait on inner runs with just three helpers. If a
        // waiting thread did no work itself, all could end up waiting for each other.
        pool.run (8, [&] (std::size_t)
                  { pool.run (8, [&] (std::size_t)
                              { leaves.fetch_add (1); }); });
    };
    std::vector<std::thread> askers;
    for (int a = 0; a < 4; ++a)
        askers.emplace_back (nested);
    for (auto& a : askers)
        a.join();
    EXPECT_EQ (leaves.load(), 4 * 8 * 8);
}

TEST (KesWorkPool, AFailingPieceReachesTheAskerAfterTheOthersRan)
{
    KesWorkPool pool (4);
    std::atomic<int> ran{ 0 };
    EXPECT_THROW (pool.run (100, [&] (std::size_t i)
                            {
                                // Counted before the throw, so the failing piece is included in
                                // the 100.
                                ran.fetch_add (1);
                                if (i == 37)
                                    throw std::runtime_error ("piece 37 failed"); }),
                  std::runtime_error);
    EXPECT_EQ (ran.load(), 100);

    // The core's serial road behaves alike.
    EXPECT_THROW (kestro::forEachIndex ({}, 3, [] (std::size_t i)
                                        { if (i == 1) throw std::runtime_error ("failed"); }),
                  std::runtime_error);
}
