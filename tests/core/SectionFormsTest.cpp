// Sections found and named on synthetic songs of known form: stems synthesised section by section,
// measured on their own grid and analysed, as a dropped folder of stems is after its tempo is known.
#include "core/Measure.h"
#include "core/SectionAnalysis.h"
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace kestro;
using test::Signal;

constexpr double kBpm = 120.0;

// The instruments a section can hold.
enum Instrument : unsigned
{
    kick = 1u << 0, // four on the floor
    hats = 1u << 1, // off-beat eighths
    clap = 1u << 2, // on beats 2 and 4
    roll = 1u << 3, // a snare roll that speeds up and swells over the section
    bass = 1u << 4,
    pad = 1u << 5,
    lead = 1u << 6,
    vox = 1u << 7,
    riser = 1u << 8, // a sweep that swells over the section
};

struct Part
{
    const char* kind; // "intro", "buildup", "drop", "breakdown" or "outro"
    int bars;
    unsigned plays;
    double gainDb = 0.0; // the whole section louder or quieter
};

struct FormCase
{
    const char* name;
    std::vector<Part> form;
};

constexpr unsigned kDrop = kick | hats | clap | bass | pad | lead;

// A player's touch: each bar of a four-bar phrase a little softer or harder than the one before.
constexpr double kBarAccent[] = { 1.0, 0.9, 0.95, 0.85 };

double barSeconds()
{
    return 60.0 / kBpm * 4.0;
}

std::size_t barSample (int bar)
{
    return test::samplesFor (test::barStartSeconds (kBpm, 0.0, bar));
}

// One bar of an instrument: bar is the bar's place in its section (0-based) of count bars.
Signal barOf (Instrument instrument, int songBar, int bar, int count)
{
    const double seconds = barSeconds();
    const double progress = static_cast<double> (bar) / count;
    switch (instrument)
    {
        case kick:
            return test::kickPattern (kBpm, 0.0, seconds, { 0, 1, 2, 3 }, 0.9f);
        case hats:
            return test::hatNoise (kBpm, 0.0, seconds, 2, true, 0.3f, static_cast<std::uint32_t> (songBar));
        case clap:
        {
            test::LooseHits how;
            how.sound = test::HitSound::hat;
            how.beatsInBar = { 1.0, 3.0 };
            how.gain = 0.7f;
            how.attackSeconds = 0.001;
            how.jitterSeconds = 0.0;
            how.seed = static_cast<std::uint32_t> (songBar);
            return test::looseHits (kBpm, 0.0, seconds, how);
        }
        case roll:
        {
            // Quarters over the first half, eighths over the third quarter, sixteenths over the last, ever louder.
            test::LooseHits how;
            how.sound = test::HitSound::hat;
            const double step = progress < 0.5 ? 1.0 : progress < 0.75 ? 0.5
                                                                       : 0.25;
            how.beatsInBar.clear();
            for (double b = 0.0; b < 4.0 - 1e-9; b += step)
                how.beatsInBar.push_back (b);
            how.gain = static_cast<float> (0.3 + 0.5 * progress);
            how.attackSeconds = 0.001;
            how.jitterSeconds = 0.0;
            how.seed = static_cast<std::uint32_t> (songBar);
            return test::looseHits (kBpm, 0.0, seconds, how);
        }
        case bass:
            return test::tone (songBar % 2 == 1 ? 55.0 : 73.4, seconds, 0.5f);
        case pad:
            return test::pad (songBar % 2 == 1 ? 220.0 : 196.0, seconds, 0.25f);
        case lead:
            return test::tone (songBar % 2 == 1 ? 880.0 : 660.0, seconds, 0.2f);
        case vox:
            return test::tone (songBar % 2 == 1 ? 440.0 : 392.0, seconds, 0.2f);
        case riser:
        {
            const double from = 300.0 * std::pow (20.0, progress);
            const double to = 300.0 * std::pow (20.0, (bar + 1.0) / count);
            return test::levelRamp (std::sqrt (from * to), seconds, static_cast<float> (0.05 + 0.3 * progress), static_cast<float> (0.05 + 0.3 * (bar + 1.0) / count));
        }
    }
    return {};
}

struct Stem
{
    const char* name;
    Instrument instrument;
};
constexpr Stem kStems[] = {
    { "Kick", kick },
    { "Hats", hats },
    { "Clap", clap },
    { "Snare Roll", roll },
    { "Bass", bass },
    { "Pad", pad },
    { "Lead", lead },
    { "Vox", vox },
    { "Riser", riser },
};

struct Made
{
    std::vector<test::SongStem> stems;
    std::vector<int> starts; // first bar of every part
    int bars = 0;
};

Made makeSong (const std::vector<Part>& form)
{
    Made song;
    for (const auto& part : form)
    {
        song.starts.push_back (song.bars + 1);
        song.bars += part.bars;
    }
    const auto length = barSample (song.bars + 1);
    for (const auto& stem : kStems)
    {
        Signal out (length, 0.0f);
        for (std::size_t p = 0; p < form.size(); ++p)
        {
            const auto& part = form[p];
            if ((part.plays & stem.instrument) == 0)
                continue;
            const double gain = std::pow (10.0, part.gainDb / 20.0);
            for (int b = 0; b < part.bars; ++b)
            {
                const int songBar = song.starts[p] + b;
                const auto accent = static_cast<float> (gain * kBarAccent[(songBar - 1) % 4]);
                auto one = barOf (stem.instrument, songBar, b, part.bars);
                one.resize (std::min (one.size(), barSample (songBar + 1) - barSample (songBar)));
                test::mixInto (out, one, barSample (songBar), accent);
            }
        }
        out.resize (length);
        song.stems.push_back ({ stem.name, std::move (out) });
    }
    return song;
}

// The names a section of a kind may carry: its own word; an intro or outro without kick also its no-beat word.
std::set<std::string> namesFor (const Part& part)
{
    const std::string kind = part.kind;
    const bool noBeat = (part.plays & kick) == 0;
    if (kind == "intro")
        return noBeat ? std::set<std::string>{ "Intro", "Intro (no beat)" } : std::set<std::string>{ "Intro" };
    if (kind == "outro")
        return noBeat ? std::set<std::string>{ "Outro", "Outro (no beat)" } : std::set<std::string>{ "Outro" };
    if (kind == "buildup")
        return { "Buildup" };
    if (kind == "drop")
        return { "Drop" };
    return { "Breakdown" };
}

const std::vector<FormCase>& cases()
{
    static const std::vector<FormCase> list{
        { "the demo's form",
          { { "intro", 16, kick | hats | pad }, { "buildup", 8, hats | roll | pad | riser }, { "drop", 24, kDrop }, { "breakdown", 16, pad | vox }, { "buildup", 8, hats | roll | pad | riser }, { "drop", 32, kDrop | vox }, { "outro", 16, kick | hats | pad } } },
        { "a second drop 4 dB louder",
          { { "intro", 16, kick | hats }, { "buildup", 8, hats | roll | riser }, { "drop", 32, kDrop }, { "breakdown", 16, pad | lead }, { "drop", 32, kDrop, 4.0 }, { "outro", 16, kick | hats } } },
        { "8-bar sections",
          { { "intro", 8, kick | hats }, { "buildup", 8, hats | roll | riser }, { "drop", 16, kDrop }, { "breakdown", 8, pad | vox }, { "buildup", 8, roll | pad | riser }, { "drop", 16, kDrop }, { "outro", 8, kick | hats } } },
        { "a 10-bar intro",
          { { "intro", 10, kick | hats }, { "buildup", 8, hats | roll | riser }, { "drop", 16, kDrop }, { "breakdown", 16, pad | lead }, { "drop", 16, kDrop }, { "outro", 16, kick | hats } } },
        { "an intro of hats only",
          { { "intro", 16, hats }, { "buildup", 8, hats | roll | pad | riser }, { "drop", 32, kDrop }, { "breakdown", 16, pad | vox }, { "drop", 32, kDrop }, { "outro", 16, kick | hats } } },
        { "a breakdown without kick",
          { { "intro", 16, kick | hats | pad }, { "drop", 32, kDrop }, { "breakdown", 16, hats | bass | pad | lead }, { "drop", 32, kDrop }, { "outro", 16, kick | hats | pad } } },
        { "a build-up with riser and snare roll after a breakdown",
          { { "intro", 16, kick | hats }, { "drop", 32, kDrop }, { "breakdown", 16, pad | vox }, { "buildup", 8, roll | riser | pad }, { "drop", 32, kDrop }, { "outro", 16, kick | hats } } },
    };
    return list;
}

struct Outcome
{
    int starts = 0; // true starts (after bar 1) found within one bar
    int startsTotal = 0;
    int names = 0; // true sections whose found section carries a right name
    int namesTotal = 0;
    std::string found; // the sections found, for the failure message
    std::vector<int> foundStarts;
    std::vector<int> trueStarts;
};

Outcome analyseCase (const FormCase& c)
{
    const auto song = makeSong (c.form);
    const auto tracks = test::songTracks (song.stems);
    const auto measurement = measure::measureTracks (tracks, kBpm, 0.0);
    const auto a = sections::analyze (tracks, measurement, Vocabulary::electronic);
    Outcome out;
    for (const auto& s : a.sections)
    {
        out.found += s.name + " " + std::to_string (s.from) + "-" + std::to_string (s.to) + "; ";
        out.foundStarts.push_back (s.from);
    }
    out.trueStarts = song.starts;
    for (std::size_t p = 0; p < c.form.size(); ++p)
    {
        const int start = song.starts[p];
        const auto near = std::find_if (a.sections.begin(), a.sections.end(), [start] (const sections::Section& s)
                                        { return std::abs (s.from - start) <= 1; });
        if (p > 0)
        {
            ++out.startsTotal;
            out.starts += near != a.sections.end() ? 1 : 0;
        }
        // The name is read where the part is heard: the found section holding the part's middle bar.
        const int middle = start + c.form[p].bars / 2;
        const auto holding = std::find_if (a.sections.begin(), a.sections.end(), [middle] (const sections::Section& s)
                                           { return s.from <= middle && middle <= s.to; });
        ++out.namesTotal;
        out.names += holding != a.sections.end() && namesFor (c.form[p]).count (holding->name) > 0 ? 1 : 0;
    }
    return out;
}

TEST (SectionForms, EveryStartIsFoundWithinABarAndEverySectionNamedForWhatItIs)
{
    int starts = 0, startsTotal = 0, names = 0, namesTotal = 0;
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const auto out = analyseCase (c);
        EXPECT_EQ (out.starts, out.startsTotal) << out.found;
        EXPECT_EQ (out.names, out.namesTotal) << out.found;
        EXPECT_EQ (out.foundStarts, out.trueStarts) << out.found; // on these clean songs: exactly, and nothing more
        starts += out.starts;
        startsTotal += out.startsTotal;
        names += out.names;
        namesTotal += out.namesTotal;
    }
    RecordProperty ("starts_found", std::to_string (starts) + "/" + std::to_string (startsTotal));
    RecordProperty ("names_right", std::to_string (names) + "/" + std::to_string (namesTotal));
}
} // namespace
