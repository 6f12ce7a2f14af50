// The preview mix: one mono 22050 Hz signal built from an immutable snapshot, either the loaded
// tracks as they are (row gain, mute, solo) or a proposal rendered bar by bar with its tails,
// gestures and finished reverse swells, plus one peak envelope per track for the meters.
// buildMix is a pure function that may run on any thread; the snapshot's views point into the
// caller's tracks, which must stay unchanged until the build returns. The built KesMix is never
// changed afterwards and is shared, not copied.
#pragma once

#include "core/Gestures.h"
#include "core/ProposalTypes.h"
#include "core/Track.h"
#include "pipeline/KesSwellRender.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** One loaded track as the mix sees it; role "off" takes no part. */
struct MixTrackView
{
    std::string role;
    std::string name;
    const std::vector<float>* samples = nullptr; // mono 22050 Hz, not owned
    std::size_t index = 0; // position in the track list
};

/** Everything one build needs; muted, soloed and gains are by used track (role not "off"). */
struct MixInput
{
    std::vector<MixTrackView> views; // all tracks, in track order
    bool fromProposal = false;
    kestro::proposal::Result proposal;
    double secondsPerBar = 0.0;
    double offsetSeconds = 0.0; // start of bar 1 in the tracks
    std::vector<bool> muted; // missing entries: not muted
    std::vector<bool> soloed; // missing entries: not soloed
    std::vector<float> gains; // linear, clamped to 0..1 where applied; missing entries: no scaling
    std::optional<kestro::gestures::Gestures> gestures;
    std::shared_ptr<const std::vector<KesSwellRender::FinishedClip>> swellClips; // may be null or not owning
};

/** The built signal and, per track (by track index), the largest |sample| it gave per 512 samples. */
struct KesMix
{
    std::vector<float> samples;
    std::vector<std::vector<float>> trackPeaks;
};

/** A build's outcome; moved, never copied, on to the player. */
struct BuiltMix
{
    std::shared_ptr<const KesMix> mix; // null when empty
    bool empty = false; // a proposal was asked for but is not built or the bar length is not positive
    bool fromProposal = false;
    double secondsPerBar = 0.0;
    double offsetSeconds = 0.0;
    std::int32_t tracks = 0;
    std::int32_t piecesAdded = 0;
    std::int32_t sweepsApplied = 0;
    std::int32_t swellsPlaced = 0;
    double buildMilliseconds = 0.0;
    std::vector<std::string> logLines; // written when the mix is installed

    BuiltMix() = default;
    BuiltMix (BuiltMix&&) = default;
    BuiltMix& operator= (BuiltMix&&) = default;
    BuiltMix& operator= (const BuiltMix&) = delete;

private:
    // A second holder of the same samples is made on purpose only (shareBuiltMix), never by accident.
    friend BuiltMix shareBuiltMix (const BuiltMix& mix);
    BuiltMix (const BuiltMix&) = default;
};

/** Peak lists hold one value per this many mix samples. */
inline constexpr std::size_t kMixPeakBlock = 512;

/** One view per track, pointing at its samples; valid while tracks is unchanged. */
[[nodiscard]] std::vector<MixTrackView> mixViewsOf (const std::vector<kestro::Track>& tracks);

/** A track-set snapshot of the tracks with these per-used-track lists. */
[[nodiscard]] MixInput mixInputForTracks (const std::vector<kestro::Track>& tracks, std::vector<bool> muted, std::vector<bool> soloed,
                                          std::vector<float> gains);

/** A proposal snapshot; gestures are copied when given, the swell clips are referenced without ownership when given. */
[[nodiscard]] MixInput mixInputForProposal (const std::vector<kestro::Track>& tracks, const kestro::proposal::Result& proposal,
                                            double secondsPerBar, double offsetSeconds, std::vector<bool> muted, std::vector<bool> soloed,
                                            const kestro::gestures::Gestures* gestures,
                                            const std::vector<KesSwellRender::FinishedClip>* swellClips, std::vector<float> gains);

/** The index of every used view, in order. */
[[nodiscard]] std::vector<std::size_t> usedViewIndices (const MixInput& input);

/** Builds the mix; no result once cancel (when given) is seen true at one of the build's tests. */
[[nodiscard]] std::optional<BuiltMix> buildMix (const MixInput& input, const std::atomic<bool>* cancel = nullptr);
