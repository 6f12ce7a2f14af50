/*
 * Builds songs for tests and loads them into an arrange view. One builder converts the demo
 * arrangement through the core bridge; the other makes a song from a bar count, a track count and
 * a seed, and equal arguments give an equal song. In the synthetic song the section energies come
 * first, and the energy curves and track levels are derived from them; role masks are then read
 * off the track levels. The fill function passes a finished song to the view through its setters
 * and shows it from bar 1.
 */
#include "tests/support/ArrangeSong.h"

#include "ui/foundation/KesAppPresentation.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/overlays/DemoArrangement.h"

#include <cmath>

namespace kestro::test
{
namespace
{
constexpr int kColumnsPerBar = 8;
constexpr int kSectionBars = 16;

/** A small deterministic generator, enough for shapes that look measured. */
struct Noise
{
    unsigned state;
    // Unsigned overflow wraps, which keeps the sequence well defined. The low eight bits are
    // dropped because they repeat soonest in this kind of generator; the next sixteen are scaled
    // to 0 to 1, both ends included.
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> ((state >> 8) & 0xffff) / 65535.0f;
    }
};

const char* const kSectionNames[] = { "Intro", "Buildup", "Drop", "Breakdown", "Drop", "Bridge", "Drop", "Outro" };
// Runs parallel to kTrackRoles, both being indexed by t % 12. The fixed indices 6, 7 and 9 further
// down rely on Pad, Chords and Lead vocal keeping their places.
const char* const kTrackNames[] = { "Kick", "Snare", "Hats", "Perc loop", "Sub bass", "Bass", "Pad", "Chords", "Lead", "Lead vocal", "Backing vocal", "FX riser" };
const KestrovaLookAndFeel::Role kTrackRoles[] = { KestrovaLookAndFeel::Role::Kick, KestrovaLookAndFeel::Role::Drums, KestrovaLookAndFeel::Role::Drums,
                                                  KestrovaLookAndFeel::Role::Perc, KestrovaLookAndFeel::Role::Bass, KestrovaLookAndFeel::Role::Bass,
                                                  KestrovaLookAndFeel::Role::Harmony, KestrovaLookAndFeel::Role::Harmony, KestrovaLookAndFeel::Role::Harmony,
                                                  KestrovaLookAndFeel::Role::Vocal, KestrovaLookAndFeel::Role::Vocal, KestrovaLookAndFeel::Role::FX };

// Bars count from 1 and end is exclusive, so a finding over the whole song runs from 1 to bars +
// 1.
KesArrangeView::Finding findingOf (const char* title, const char* headline, int first, int end, int level)
{
    KesArrangeView::Finding f;
    f.title = title;
    f.headline = headline;
    f.text = juce::String (headline) + ". The bars before it build more than it delivers; a thinner lead-in would let it land.";
    f.firstBar = first;
    f.endBar = end;
    f.level = level;
    return f;
}

// An original card carries only its energy curve; reference and shift are ignored for it.
KesVersionCard::Data cardOf (const juce::String& title, const juce::String& subtitle, const juce::String& result, bool original,
                             const std::vector<float>& energy, const std::vector<float>& reference, float shift)
{
    KesVersionCard::Data d;
    d.title = title;
    d.subtitle = subtitle;
    d.resultLine = result;
    d.original = original;
    d.energyCurve = energy;
    if (! original)
    {
        // The curve's size before each push is the index of the bar being added, so the offset
        // follows a sine with shift as its amplitude. An energy of 0.9 with a full swing of 0.2 is
        // clamped to 1.
        for (const float e : energy)
            d.curve.push_back (juce::jlimit (0.0f, 1.0f, e + shift * std::sin (static_cast<float> (d.curve.size()) * 0.3f)));
        d.reference = reference;
        d.changedFractions = { { 0.25f, 0.31f }, { 0.62f, 0.7f } };
    }
    return d;
}
} // namespace

// Sets no template energy, cards or change marks, so those keep the defaults of ArrangeSong.
ArrangeSong demoArrangeSong()
{
    ArrangeSong song;
    const auto sections = DemoArrangement::sections();
    const auto features = DemoArrangement::features();
    song.sections = KesCoreBridge::toRulerSections (sections);
    song.tracks = KesCoreBridge::toAreaTracks (DemoArrangement::tracks(), features, nullptr, nullptr, nullptr);
    song.bars = KesCoreBridge::wholeBars (sections);
    song.energy = KesCoreBridge::energyCurve (features);
    song.roleBars = KesCoreBridge::roleBars (features, 0.25);
    song.findings = { KesAppPresentation::demoNotice (song.bars) };
    return song;
}

ArrangeSong syntheticArrangeSong (int bars, int trackCount, unsigned seed)
{
    ArrangeSong song;
    // One stream feeds the energy curve and then the tracks in order, so an added or removed draw
    // changes the values after it for the same seed.
    Noise noise{ seed };
    song.bars = bars;

    std::vector<float> sectionEnergy;
    for (int start = 1, k = 0; start <= bars; start += kSectionBars, ++k)
    {
        // Sections start at bar 1 and end exclusively, and the last may be short: 40 bars give 1
        // to 17, 17 to 33 and 33 to 41.
        const int end = std::min (bars + 1, start + kSectionBars);
        song.sections.push_back ({ kSectionNames[k % 8], start, end });
        const bool drop = k % 8 == 2 || k % 8 == 4 || k % 8 == 6;
        const bool quiet = k % 8 == 0 || k % 8 == 3 || k % 8 == 7;
        sectionEnergy.push_back (drop ? 0.9f : (quiet ? 0.3f : 0.6f));
    }

    // From here b counts from 0, one less than the bar number: b = 16 is bar 17, and 16 / 16 picks
    // the second section.
    for (int b = 0; b < bars; ++b)
    {
        const float base = sectionEnergy[static_cast<std::size_t> (b / kSectionBars)];
        song.energy.push_back (juce::jlimit (0.0f, 1.0f, base + 0.1f * (noise.next() - 0.5f)));
        song.templateEnergy.push_back (juce::jlimit (0.0f, 1.0f, base + 0.05f));
    }

    for (int t = 0; t < trackCount; ++t)
    {
        KesTrackArea::Track track;
        // The first twelve tracks keep the plain names; after that a round number is added, so t =
        // 12 becomes "Kick 2".
        track.name = juce::String (kTrackNames[t % 12]) + (t >= 12 ? " " + juce::String (t / 12 + 1) : juce::String());
        track.role = kTrackRoles[t % 12];
        const bool sparse = track.role == KestrovaLookAndFeel::Role::Vocal || track.role == KestrovaLookAndFeel::Role::FX;
        for (int b = 0; b < bars; ++b)
        {
            const float base = sectionEnergy[static_cast<std::size_t> (b / kSectionBars)];
            // Vocal and FX tracks rest for the first 8 bars of every 24. Among the others, each
            // track whose index divides by three is silent in the quiet sections, where base is
            // 0.3. A silent bar skips the draw for its level but not those for its envelope
            // columns.
            const bool silent = sparse ? ((b / 8) % 3 == 0) : (base < 0.4f && t % 3 == 0);
            const float level = silent ? 0.0f : juce::jlimit (0.0f, 1.0f, base * (0.7f + 0.3f * noise.next()));
            track.barLevels.push_back (level);
            for (int c = 0; c < kColumnsPerBar; ++c)
                track.envelope.push_back (level * (0.5f + 0.5f * noise.next()));
        }
        track.envelopeColumns = kColumnsPerBar;
        track.envelopePeak = 1.0f;
        song.tracks.push_back (std::move (track));
    }

    // transition touches before the first drop: a roll on the vocal, a sweep on the pad
    const int drop = std::min (bars, 2 * kSectionBars + 1);
    if (trackCount > 9)
    {
        // Four half-bar pieces fill the two bars up to the drop, each louder than the last. With
        // the drop at bar 33 they start at 31, 31.5, 32 and 32.5, with levels from 0.25 to 1.
        for (int piece = 0; piece < 4; ++piece)
        {
            KesTrackRow::Touch roll;
            roll.isRoll = true;
            roll.on = true;
            roll.startBar = drop - 2.0 + piece * 0.5;
            roll.endBar = roll.startBar + 0.5;
            roll.level = 0.25f * static_cast<float> (piece + 1);
            song.tracks[9].touches.push_back (roll);
        }
    }
    if (trackCount > 6)
    {
        KesTrackRow::Touch sweep;
        sweep.on = true;
        sweep.sweepNumber = 1;
        sweep.startBar = drop - 4.0;
        sweep.endBar = drop;
        sweep.envelopeStart = drop - 4.0;
        sweep.envelopeEnd = drop;
        sweep.envelope = std::vector<float> (9, 0.0f);
        KesTrackRow::reshapeSweep (sweep, 1.0);
        song.tracks[6].touches.push_back (sweep);
    }
    // a version's changes on the chords: two bars removed, four new
    if (trackCount > 7)
    {
        auto& chords = song.tracks[7].changes;
        chords.assign (static_cast<std::size_t> (bars), 1);
        // Indices 20 and 21 are bars 21 and 22. The extra test against bars keeps a short song
        // from writing past the array.
        for (int b = 20; b < 22 && b < bars; ++b)
            chords[static_cast<std::size_t> (b)] = 2;
        for (int b = 40; b < 44 && b < bars; ++b)
            chords[static_cast<std::size_t> (b)] = 3;
    }

    // Tracks sharing a role share one bit, set when any of them exceeds 0.25 in that bar. Sounding
    // tracks in quiet sections lie between 0.21 and 0.3, so only some of their bars count. If no
    // track passes the threshold, roleBars stays empty.
    for (const auto& t : song.tracks)
        for (std::size_t b = 0; b < t.barLevels.size(); ++b)
            if (t.barLevels[b] > 0.25f)
            {
                song.roleBars.resize (static_cast<std::size_t> (bars), 0);
                song.roleBars[b] |= static_cast<std::uint8_t> (1u << static_cast<unsigned> (t.role));
            }

    song.findings = { findingOf ("weak drop", "The first drop arrives weaker than its buildup", drop, drop + 8, 0),
                      findingOf ("long intro", "The intro runs long before anything changes", 1, 17, 1),
                      findingOf ("vocal gap", "The vocal rests for a whole section", std::min (bars, 49), std::min (bars + 1, 65), 1),
                      findingOf ("steady energy", "Energy rises and falls the way the template expects", 1, bars + 1, 2),
                      findingOf ("clash", "Bass and kick fight in the second drop", std::min (bars, 66), std::min (bars + 1, 74), 0) };

    // The same bars as the marks on the chords, written from 1 with an exclusive end: indices 20
    // to 21 become 21 to 23. Change these ranges together with the added and removed counts below.
    song.changedBars = { { 21, 23 }, { 41, 45 } };
    song.added.assign (static_cast<std::size_t> (bars), 0);
    song.removed.assign (static_cast<std::size_t> (bars), 0);
    for (int b = 40; b < 44 && b < bars; ++b)
        song.added[static_cast<std::size_t> (b)] = 3;
    for (int b = 20; b < 22 && b < bars; ++b)
        song.removed[static_cast<std::size_t> (b)] = 2;

    const auto barsText = juce::String (bars) + " bars";
    // The shorter length of the last card is only text, rounded down by integer division (65 bars
    // read as 48); its curves still have one point per bar of the full song.
    song.cards = { cardOf ("Original", "your tracks", barsText + juce::String::fromUTF8 (" \xc2\xb7 ") + juce::String (song.sections.size()) + " sections", true,
                           song.energy, {}, 0.0f),
                   cardOf ("Version 1", "Club, long intro", barsText + ", drops land harder", false, song.energy, song.energy, 0.2f),
                   cardOf ("Version 2", "Radio edit", juce::String (bars * 3 / 4) + " bars, shorter intro", false, song.energy, song.energy, -0.15f) };
    KesVersionCard::scaleDifferences (song.cards);
    song.selectedCard = 1;
    return song;
}

void fillArrangeView (KesArrangeView& view, const ArrangeSong& song)
{
    view.setLoaded (true);
    view.setSections (song.sections);
    view.setTracks (song.tracks);
    view.setEnergyCurves (song.energy, song.templateEnergy);
    view.setRoleBars (song.roleBars);
    view.setChangedBars (song.changedBars);
    view.setChangeCounts (song.added, song.removed, 4);
    view.setFindings (song.findings);
    view.setVersions (song.cards);
    view.setVersionIndex (song.selectedCard);
    KesTimeAxis axis;
    axis.firstBar = 1.0;
    // Shows the whole song, but at least two bars, even when the song has only one.
    axis.visibleBars = std::max (2, song.bars);
    axis.secondsPerBar = song.secondsPerBar;
    view.setAxis (axis);
}
} // namespace kestro::test
