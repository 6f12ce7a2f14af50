/*
 * Lays out an electronic form for a number of bars and renders stems that sound only in sections
 * of chosen kinds. The plain song and the one with downbeats share one builder, which renders a
 * part over the whole length and then masks it with the form. Signal and mask must use the same
 * offset, or the cuts would miss the bar lines. The order of the stems is fixed, and a smaller
 * count takes the first ones.
 */
#include "tests/support/SongStems.h"

#include <algorithm>
#include <functional>

namespace kestro::test
{
namespace
{
constexpr double kBpm = 128.0;
constexpr int kIntroBars = 16;
constexpr int kBuildupBars = 8;
constexpr int kDropBars = 32;
constexpr int kBreakdownBars = 16;
constexpr int kShortestOutro = 8;
// A short lead-in before bar one, as an exported stem often has.
constexpr double kLeadIn = 0.25;

// A signal that sounds only in the sections of the listed kinds.
Signal inSections (const Signal& full, double offset, const std::vector<SongSection>& form, std::initializer_list<const char*> kinds)
{
    Signal out (full.size(), 0.0f);
    // Matching sections are added to silence, so a kind missing from the form adds nothing, while
    // a kind listed twice would be mixed in twice.
    for (const auto& section : form)
        for (const char* kind : kinds)
            if (section.kind == kind)
                mixInto (out, keepBars (full, kBpm, offset, section.firstBar, section.lastBar));
    return out;
}

// A note on every downbeat, alternating between two pitches bar by bar, held for beats of the bar.
Signal barNotes (double offset, double lowHz, double highHz, double beats, float gain, int bars)
{
    // Starts empty and relies on mixInto to lengthen it note by note; the resize at the end sets
    // the exact length, lead-in included.
    Signal out;
    // A beat lasts 0.46875 s, so a note of 3 beats fills 1.40625 s of the 1.875 s bar.
    const double beatSeconds = 60.0 / kBpm;
    for (int bar = 1; bar <= bars; ++bar)
        mixInto (out, tone (bar % 2 == 1 ? lowHz : highHz, beats * beatSeconds, gain), samplesFor (barStartSeconds (kBpm, offset, bar)));
    out.resize (samplesFor (barStartSeconds (kBpm, offset, bars + 1)), 0.0f);
    return out;
}

// Four on the floor with the downbeat louder than the other beats.
Signal accentedKick (double offset, double seconds)
{
    // The two patterns share no beat, so each beat gets a single kick, at 0.9 or at 0.5.
    auto kick = kickPattern (kBpm, offset, seconds, { 0 }, 0.9f);
    mixInto (kick, kickPattern (kBpm, offset, seconds, { 1, 2, 3 }, 0.5f));
    return kick;
}

ElectronicSong makeSong (int bars, int stemCount, bool downbeats)
{
    ElectronicSong song;
    song.bpm = kBpm;
    song.offsetSeconds = downbeats ? kLeadIn : 0.0;
    song.bars = bars;
    song.form = electronicForm (bars);
    const double o = song.offsetSeconds;
    // Counts the lead-in too: 120 bars end at 225 s, or at 225.25 s with downbeats.
    const double seconds = barStartSeconds (kBpm, o, bars + 1);
    const auto& form = song.form;

    using Make = std::function<Signal()>;
    // The stems are wrapped in functions so that only the requested ones are rendered. They
    // capture the locals by reference and so must run before this function returns.
    const std::vector<std::pair<const char*, Make>> makers{
        { "Kick", [&]
          { return inSections (downbeats ? accentedKick (o, seconds) : kickPattern (kBpm, o, seconds), o, form, { "drop", "outro" }); } },
        { "Hats", [&]
          { return inSections (hatNoise (kBpm, o, seconds, 2, true), o, form, { "intro", "buildup", "drop", "outro" }); } },
        { "Bass", [&]
          { return inSections (downbeats ? barNotes (o, 55.0, 73.4, 3.0, 0.6f, bars) : tone (55.0, seconds, 0.6f), o, form, { "drop" }); } },
        { "Lead", [&]
          { return inSections (downbeats ? barNotes (o, 880.0, 660.0, 4.0, 0.3f, bars) : tone (880.0, seconds, 0.3f), o, form, { "drop", "breakdown" }); } },
        { "Pad", [&]
          { return inSections (pad (220.0, seconds), o, form, { "buildup", "breakdown", "outro" }); } },
        { "Riser", [&]
          { return inSections (clickPattern (kBpm, o, seconds, 4, 0.5f), o, form, { "buildup" }); } },
        { "Clap", [&]
          { return inSections (kickPattern (kBpm, o, seconds, { 1, 3 }, 0.5f), o, form, { "drop" }); } },
        { "Sub", [&]
          { return inSections (tone (41.2, seconds, 0.5f), o, form, { "drop" }); } },
        { "Chords", [&]
          { return inSections (pad (330.0, seconds, 0.3f), o, form, { "drop", "breakdown" }); } },
        { "Perc", [&]
          { return inSections (hatNoise (kBpm, o, seconds, 4, false, 0.2f, 7), o, form, { "drop" }); } },
        { "Vox", [&]
          { return inSections (tone (440.0, seconds, 0.25f), o, form, { "breakdown" }); } },
        { "FX", [&]
          { return inSections (sweep (200.0, 6000.0, seconds, 0.2f), o, form, { "buildup", "breakdown" }); } },
    };
    // Counts outside 4 to 12 are pulled to the nearer limit: 2 gives Kick, Hats, Bass and Lead,
    // and 20 gives all twelve.
    const auto count = static_cast<std::size_t> (std::clamp (stemCount, 4, static_cast<int> (makers.size())));
    for (std::size_t i = 0; i < count; ++i)
        song.stems.push_back ({ makers[i].first, makers[i].second() });
    return song;
}
} // namespace

std::vector<SongSection> electronicForm (int bars)
{
    std::vector<SongSection> form{ { "intro", 1, kIntroBars }, { "buildup", kIntroBars + 1, kIntroBars + kBuildupBars } };
    int next = kIntroBars + kBuildupBars + 1;
    bool drop = true;
    for (;;)
    {
        const int length = drop ? kDropBars : kBreakdownBars;
        // Stops at the first section that would leave fewer than 8 bars for the outro. With 120
        // bars, the drop at 25 to 56, the breakdown at 57 to 72 and the drop at 73 to 104 fit; the
        // next breakdown would end at 120, past 112, so the outro starts at 105. With 60 bars even
        // the first drop is too long, as 56 is past 52.
        if (next + length - 1 > bars - kShortestOutro)
            break;
        form.push_back ({ drop ? "drop" : "breakdown", next, next + length - 1 });
        next += length;
        drop = ! drop;
    }
    form.push_back ({ "outro", next, bars });
    return form;
}

ElectronicSong electronicSong (int bars, int stemCount)
{
    return makeSong (bars, stemCount, false);
}

ElectronicSong electronicSongWithDownbeats (int bars, int stemCount)
{
    return makeSong (bars, stemCount, true);
}
} // namespace kestro::test
