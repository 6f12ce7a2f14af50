/*
 * Tests a cache of finished mixes that is looked up by the whole mix input and kept within a byte
 * budget. The helpers build an input from a one-lane proposal and a mix of one repeated value, so
 * the value found tells which mix came back. One test changes a single part of the input at a time
 * and expects a miss; the other fills the cache past its budget and follows which entry leaves. An
 * input points at the tracks' sample vectors, so the tracks must outlive the inputs built from
 * them.
 */
#include "pipeline/KesReadyMixes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
MixInput inputOf (const std::vector<kestro::Track>& tracks)
{
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 4;
    proposal.lanes.assign (1, kestro::proposal::Lane{ std::vector<float> (4, 1.0f), {} });
    return mixInputForProposal (tracks, proposal, 1.0, 0.0, {}, {}, nullptr, nullptr, { 1.0f });
}

BuiltMix mixOf (std::size_t samples, float value)
{
    auto mix = std::make_shared<KesMix>();
    mix->samples.assign (samples, value);
    BuiltMix built;
    built.mix = std::move (mix);
    built.fromProposal = true;
    return built;
}
} // namespace

TEST (KesReadyMixes, AnyChangeOfTheInputMissesAndAnEqualOneFindsTheSameSamples)
{
    kestro::Track track;
    track.name = "Pad";
    track.role = "harm";
    track.samples.assign (100, 0.25f);
    const std::vector<kestro::Track> tracks{ track };
    const auto base = inputOf (tracks);
    const auto otherTracks = tracks; // the same values elsewhere: another song's samples

    struct Case
    {
        const char* name;
        std::function<void (MixInput&)> change;
    };
    // The bar length moves from 1.0 only to the next double, so the match has to be exact, with no
    // tolerance. The tracks case points at equal values stored elsewhere, so samples are told
    // apart by where they live and not by what they hold.
    const Case cases[] = {
        { "a gain", [] (MixInput& i)
          { i.gains[0] = 0.5f; } },
        { "a mute", [] (MixInput& i)
          { i.muted = { true }; } },
        { "a solo", [] (MixInput& i)
          { i.soloed = { true }; } },
        { "gestures", [] (MixInput& i)
          { i.gestures = kestro::gestures::Gestures{}; } },
        { "a swell clip", [] (MixInput& i)
          { i.swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>> (1); } },
        { "the proposal", [] (MixInput& i)
          { i.proposal.lanes[0].gains[2] = 0.0f; } },
        { "the bar length", [] (MixInput& i)
          { i.secondsPerBar = std::nextafter (1.0, 2.0); } },
        { "the tracks", [&otherTracks] (MixInput& i)
          { i.views[0].samples = &otherTracks[0].samples; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh cache for each case leaves base as its only entry, so a hit on the changed input
        // could only be a false match.
        KesReadyMixes ready (1 << 20);
        ready.remember (base, mixOf (10, 0.5f));
        auto changed = base;
        c.change (changed);
        EXPECT_EQ (ready.find (changed), nullptr);
        // Built anew from the same tracks, so this hit rests on equal parts and not on being the
        // same object.
        const auto* found = ready.find (inputOf (tracks));
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->mix->samples, std::vector<float> (10, 0.5f));
        EXPECT_EQ (shareBuiltMix (*found).mix, found->mix) << "a share holds the same samples";
    }
    // Two empty swell clip lists give the same mix.
    auto noClips = base;
    noClips.swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>>();
    EXPECT_TRUE (sameMixInput (base, noClips));
}

TEST (KesReadyMixes, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed)
{
    kestro::Track track;
    track.samples.assign (100, 0.25f);
    const std::vector<kestro::Track> tracks{ track };
    std::vector<MixInput> inputs;
    for (int i = 0; i < 4; ++i)
    {
        inputs.push_back (inputOf (tracks));
        inputs.back().gains[0] = 0.1f * static_cast<float> (i + 1);
    }
    KesReadyMixes ready (3 * 1000 * sizeof (float)); // three mixes of 1000 samples
    ready.remember (inputs[0], mixOf (1000, 0.0f));
    ready.remember (inputs[1], mixOf (1000, 1.0f));
    ready.remember (inputs[2], mixOf (1000, 2.0f));
    EXPECT_EQ (ready.mixesThatFit(), 3u);
    (void) ready.find (inputs[0]); // now the most recently used
    // From oldest to newest use the order is now 1, 2, 0 and the 12000 bytes are full, so storing
    // input 3 drops input 1, although input 0 was stored before it.
    ready.remember (inputs[3], mixOf (1000, 3.0f));
    EXPECT_EQ (ready.size(), 3u);
    EXPECT_LE (ready.bytesKept(), 3 * 1000 * sizeof (float));
    EXPECT_NE (ready.find (inputs[0]), nullptr);
    EXPECT_EQ (ready.find (inputs[1]), nullptr);
    EXPECT_NE (ready.find (inputs[3]), nullptr);
    // Larger than the whole budget: not kept, and what was kept for that input goes too.
    ready.remember (inputs[3], mixOf (4000, 4.0f));
    EXPECT_EQ (ready.find (inputs[3]), nullptr);
}
