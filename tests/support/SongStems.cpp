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

// A signal that sounds only in the sections of the listed kinds.
Signal inSections (const Signal& full, const std::vector<SongSection>& form, std::initializer_list<const char*> kinds)
{
    Signal out (full.size(), 0.0f);
    for (const auto& section : form)
        for (const char* kind : kinds)
            if (section.kind == kind)
                mixInto (out, keepBars (full, kBpm, 0.0, section.firstBar, section.lastBar));
    return out;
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
    ElectronicSong song;
    song.bpm = kBpm;
    song.bars = bars;
    song.form = electronicForm (bars);
    const double seconds = barStartSeconds (kBpm, 0.0, bars + 1);

    using Make = std::function<Signal()>;
    const std::vector<std::pair<const char*, Make>> makers{
        { "Kick", [&] { return inSections (kickPattern (kBpm, 0.0, seconds), song.form, { "drop", "outro" }); } },
        { "Hats", [&] { return inSections (hatNoise (kBpm, 0.0, seconds, 2, true), song.form, { "intro", "buildup", "drop", "outro" }); } },
        { "Bass", [&] { return inSections (tone (55.0, seconds, 0.6f), song.form, { "drop" }); } },
        { "Lead", [&] { return inSections (tone (880.0, seconds, 0.3f), song.form, { "drop", "breakdown" }); } },
        { "Pad", [&] { return inSections (pad (220.0, seconds), song.form, { "buildup", "breakdown", "outro" }); } },
        { "Riser", [&] { return inSections (clickPattern (kBpm, 0.0, seconds, 4, 0.5f), song.form, { "buildup" }); } },
        { "Clap", [&] { return inSections (kickPattern (kBpm, 0.0, seconds, { 1, 3 }, 0.5f), song.form, { "drop" }); } },
        { "Sub", [&] { return inSections (tone (41.2, seconds, 0.5f), song.form, { "drop" }); } },
        { "Chords", [&] { return inSections (pad (330.0, seconds, 0.3f), song.form, { "drop", "breakdown" }); } },
        { "Perc", [&] { return inSections (hatNoise (kBpm, 0.0, seconds, 4, false, 0.2f, 7), song.form, { "drop" }); } },
        { "Vox", [&] { return inSections (tone (440.0, seconds, 0.25f), song.form, { "breakdown" }); } },
        { "FX", [&] { return inSections (sweep (200.0, 6000.0, seconds, 0.2f), song.form, { "buildup", "breakdown" }); } },
    };
    const auto count = static_cast<std::size_t> (std::clamp (stemCount, 4, static_cast<int> (makers.size())));
    for (std::size_t i = 0; i < count; ++i)
        song.stems.push_back ({ makers[i].first, makers[i].second() });
    return song;
}
} // namespace kestro::test
