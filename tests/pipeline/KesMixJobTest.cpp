/*
 * Runs the background mix build in two ways. KesMixJob::run is called directly on a hand-set
 * Control to check the delivery decision by itself, and a KesMixJob is started, restarted and
 * cancelled to check its generation numbers and the joining of its thread. The inputs read one
 * flat track through a proposal, so the bar and lane counts set how long a build takes. Callbacks
 * may arrive on the job's thread while the test reads the results, so the recorder guards its
 * lists with a mutex.
 */
#include "pipeline/KesMixJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

namespace
{
kestro::Track trackOf (std::size_t samples)
{
    kestro::Track t;
    t.name = "Pad";
    t.role = "harm";
    t.samples.assign (samples, 0.5f);
    return t;
}

/** A proposal of `bars` bars of 100 samples on `lanes` lanes that all read the one track. */
MixInput proposalInput (const std::vector<kestro::Track>& tracks, int bars, std::size_t lanes)
{
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = bars;
    proposal.lanes.assign (lanes, kestro::proposal::Lane{ std::vector<float> (static_cast<std::size_t> (bars), 1.0f), {} });
    // 100 / 22050 seconds per bar is 100 samples at the mix rate of 22050, so 3 bars make a mix of
    // 300 samples.
    auto input = mixInputForProposal (tracks, proposal, 100.0 / 22050.0, 0.0, {}, {}, nullptr, nullptr, {});
    // The views added here take the address of the track's samples, so the caller's track list has
    // to outlive the build that reads it.
    for (std::size_t v = 1; v < lanes; ++v)
        input.views.push_back ({ "harm", "Pad", &tracks[0].samples, v });
    return input;
}

/** Records every delivery. */
struct Deliveries
{
    std::mutex lock;
    std::vector<std::uint64_t> generations;
    std::vector<std::size_t> sizes;

    KesMixJob::Callback callback()
    {
        return [this] (std::uint64_t generation, BuiltMix built)
        {
            const std::scoped_lock hold (lock);
            generations.push_back (generation);
            // A delivery without a mix is recorded as size 0, which keeps both lists the same
            // length.
            sizes.push_back (built.mix ? built.mix->samples.size() : 0);
        };
    }

    std::vector<std::uint64_t> seen()
    {
        const std::scoped_lock hold (lock);
        return generations;
    }
};
} // namespace

TEST (KesMixJob, RunDeliversOnlyTheCurrentGeneration)
{
    const std::vector<kestro::Track> tracks = { trackOf (1000) };
    const auto input = proposalInput (tracks, 3, 1);
    struct Case
    {
        const char* what;
        std::uint64_t generation; // the control's newest
        bool cancelled;
        bool delivers;
    };
    const Case cases[] = {
        { "current", 2, false, true },
        { "superseded", 3, false, false },
        { "cancelled before the build", 2, true, false },
    };
    for (const auto& c : cases)
    {
        KesMixJob::Control control;
        control.generation = c.generation;
        control.cancelled = c.cancelled;
        // Set before run is called, so the check that it is false afterwards shows run clearing it
        // on the skipped paths as well as after a delivery.
        control.building = true;
        Deliveries deliveries;
        KesMixJob::run (control, 2, input, deliveries.callback());
        EXPECT_FALSE (control.building.load()) << c.what;
        // The run is told it is generation 2; it delivers when the control still holds 2 and is
        // not cancelled, and a control already at 3 gets an empty list.
        EXPECT_EQ (deliveries.seen(), c.delivers ? std::vector<std::uint64_t>{ 2 } : std::vector<std::uint64_t>{}) << c.what;
        if (c.delivers)
        {
            EXPECT_EQ (deliveries.sizes[0], 300u);
        }
    }

    KesMixJob::Control control;
    control.generation = 2;
    KesMixJob::run (control, 2, input, {}); // no callback: nothing to call
    EXPECT_FALSE (control.building.load());
}

TEST (KesMixJob, GenerationsAdvanceByStartAndCancel)
{
    const std::vector<kestro::Track> tracks = { trackOf (1000) };
    KesMixJob job;
    EXPECT_FALSE (job.isBuilding());
    std::promise<std::uint64_t> delivered;
    const auto first = job.start (proposalInput (tracks, 3, 1), [&] (std::uint64_t g, BuiltMix) { delivered.set_value (g); });
    EXPECT_EQ (first, 2u);
    auto got = delivered.get_future();
    // The bounded wait turns a callback that does not come into a failed test instead of a hang.
    ASSERT_EQ (got.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    EXPECT_EQ (got.get(), 2u);
    EXPECT_TRUE (job.isCurrent (2));

    Deliveries deliveries;
    const auto second = job.start (proposalInput (tracks, 3, 1), deliveries.callback());
    // The numbers fit a start that advances by two and a cancel that advances by one: 2, then 4,
    // then 5 by cancelAndWait, then 7 for the last start. Callers should compare generations with
    // isCurrent and not expect consecutive values.
    EXPECT_EQ (second, 4u);
    EXPECT_FALSE (job.isCurrent (first));
    job.cancelAndWait();
    EXPECT_FALSE (job.isCurrent (second));
    EXPECT_FALSE (job.isBuilding());
    EXPECT_EQ (job.start ({}, {}), 7u);
    job.cancel();
    EXPECT_FALSE (job.isCurrent (7));
}

TEST (KesMixJob, CancelOrANewStartSilencesARunningBuild)
{
    // 16 lanes over 5M samples each take long enough that the cancel comes first.
    const std::vector<kestro::Track> tracks = { trackOf (5'000'000) };
    // Declared outside the inner scope because the callback holds a pointer to it and the job's
    // destructor still has to join a running build.
    Deliveries deliveries;
    {
        KesMixJob job;
        const auto g = job.start (proposalInput (tracks, 50000, 16), deliveries.callback());
        job.cancel();
        // cancel makes the generation stale at once, without waiting for the thread; cancelAndWait
        // is what guarantees that the build has ended.
        EXPECT_FALSE (job.isCurrent (g));
        job.cancelAndWait();
        EXPECT_FALSE (job.isBuilding());
        EXPECT_TRUE (deliveries.seen().empty());

        job.start (proposalInput (tracks, 50000, 16), deliveries.callback());
        const auto last = job.start (proposalInput (tracks, 3, 1), deliveries.callback());
        job.cancelAndWait();
        const auto seen = deliveries.seen();
        // The 3-bar build may or may not finish before cancelAndWait, so both no delivery and one
        // delivery are right. If there is one, it has to carry the newer generation.
        ASSERT_LE (seen.size(), 1u); // the first of the two is cancelled and joined before the second begins
        if (! seen.empty())
        {
            EXPECT_EQ (seen[0], last);
        }

        job.start (proposalInput (tracks, 50000, 16), deliveries.callback());
    } // the destructor joins the running build, which never calls back
    EXPECT_LE (deliveries.seen().size(), 1u);
}
