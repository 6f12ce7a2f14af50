// The "Loop development" card of the version shelf: a proposal built from a loop in the ordinary way,
// then voiced so that it develops: several melodic carriers of one kind take turns in the drops before
// the last, and short accents are held back early and enter late on the loop's phrase grid.
// No state; any thread. Tracks and analysis must stay unchanged during a call; results are values the caller owns.
#pragma once

#include "core/ProposalTypes.h"
#include "core/Templates.h"
#include "core/Track.h"
#include "core/Vocabulary.h"
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesLoopProfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct KesLoopVoicing
{
    /** What the loop is about. */
    enum class Focus : std::int32_t
    {
        None = 0,
        Vocal = 1,
        Harmonic = 2,
        Rhythmic = 3
    };

    /** The loop's focus, its used tracks counted by role, and its loop profile. */
    struct Profile
    {
        Focus focus = Focus::None;
        std::size_t rhythmic = 0; // "kick", "perc", "drums"
        std::size_t harmonic = 0; // "harm", "bass"
        std::size_t vocal = 0; // "vocal"
        KesLoopProfile loop;
    };

    /** The conservative proposal of a loop with the profile it was read with. */
    struct Built
    {
        Profile profile;
        kestro::proposal::Result result;
    };

    /** One card offered to the version shelf. */
    struct Card
    {
        std::string title; // "Loop development"
        std::string text; // the account of what was found and done
        std::string templateId;
        std::int32_t bars = 0;
        kestro::proposal::Result result;
    };

    /** What castDrops did. */
    struct CastCounts
    {
        std::size_t dropsCast = 0;
        std::size_t accentsHeld = 0; // accents silent in at least one drop
        std::size_t lateEntries = 0;
    };

    /** The ordinary proposal of a usable loop, marked as loop voicing; an empty Built when the analysis is not a usable loop or no track has a counted role. */
    [[nodiscard]] static Built buildConservative (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                  const kestro::proposal::Settings& settings, const std::string& templateId,
                                                  bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                                  const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan);

    /** The loop card, or nothing when the loop cannot be built. */
    [[nodiscard]] static std::vector<Card> cards (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                                  const kestro::proposal::Settings& settings, const std::string& templateId,
                                                  bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                                  const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan);

    /** Voices the drops of result (lanes, then clips, tails and section counts); leaves it alone and returns zeros when it cannot. */
    static CastCounts castDrops (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis, const Profile& profile,
                                 kestro::proposal::Result& result);

    /** (i x drops / count, i x drops mod count), the 0-based drop where accent i of count enters; (0, drops) when count or drops is 0. */
    [[nodiscard]] static std::pair<std::size_t, std::size_t> accentEntry (std::size_t i, std::size_t count, std::size_t drops);

    /** The first phrase start after first (counted from bar 1) at which a whole phrase fits up to last; 0 for none. */
    [[nodiscard]] static std::int32_t entryBar (std::int32_t first, std::int32_t last, std::int32_t period);

    /** True when both are built with the same end bar and exactly equal clips. */
    [[nodiscard]] static bool sameClips (const kestro::proposal::Result& a, const kestro::proposal::Result& b);

    /** The card's line: bars, " bars · ", then "like card 1" when its clips equal the first card's, else text. */
    [[nodiscard]] static std::string cardMeta (const kestro::proposal::Result& result, const kestro::proposal::Result& first,
                                               std::int32_t bars, const std::string& text);

    /** "none", "vocal", "harmonic" or "rhythmic"; "none" for values outside the enumeration. */
    [[nodiscard]] static std::string focusWord (Focus focus);
};
