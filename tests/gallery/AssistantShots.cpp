// Gallery sheets of the assistant screen: every step with the demo song and with a measured synthetic
// song, the drop zone in its forms, the grid check with hits and the role list with one track soloed.
#include "pipeline/KesAnalysis.h"
#include "tests/gallery/KesGallery.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/SongFixtures.h"
#include "ui/assistant/KesAssistantView.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/overlays/DemoArrangement.h"

#include <cmath>

namespace kestro::gallery
{
namespace
{
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 760;
// Number of peaks kept per track of the measured song. The demo's track waves have one value per
// bar instead.
constexpr int kWavePoints = 160;

// Everything the window would hand the assistant for one song, as view records.
struct SongRecords
{
    juce::String name;
    double bpm = 0.0;
    // A tolerance for the tempo, handed on together with it. The parts sheet passes -1.0 in its
    // place to show a tempo that is not sure.
    double sureWithin = 0.0;
    int bars = 0;
    double secondsPerBar = 0.0;
    bool downbeatGuessed = true;
    std::vector<KesRoleCheckList::Track> tracks;
    std::vector<KesSectionRows::Section> sections;
    std::vector<float> envelope;
    // Stays empty for the demo, where the section editor falls back to the envelope.
    std::vector<KesSectionRows::WaveColumn> columns;
    // Parallel lists: the same index means the same hit. Positions are in beats counted from the
    // start of gridFirstBar, not from the start of the song; strengths run from 0 to 1.
    std::vector<float> hitPositions, hitStrengths;
    juce::String onsetSource;
    // Counts from 1. Preview positions are in beats of the whole song, so the sheets add 4 *
    // (gridFirstBar - 1) to reach the bars shown.
    int gridFirstBar = 1;
};

// One wave column per bar from the bar's energy, low share and brightness.
std::vector<KesSectionRows::WaveColumn> columnsFrom (const std::vector<kestro::sections::Feature>& features, const std::vector<float>& energy)
{
    std::vector<KesSectionRows::WaveColumn> columns;
    for (size_t i = 0; i < features.size(); ++i)
    {
        const auto& f = features[i];
        // A bar without an entry in the energy list uses its own normalised level. The clamp keeps
        // either source between 0 and 1.
        const double level = juce::jlimit (0.0, 1.0, i < energy.size() ? static_cast<double> (energy[i]) : f.normLevel);
        const double low = juce::jlimit (0.0, 1.0, f.lowShare);
        // Brightness is doubled, so anything from 0.5 up counts as fully bright.
        const double high = juce::jlimit (0.0, 1.0, f.brightness * 2.0);
        // Low, middle and high parts of the bar. Level 0.8, low share 0.5 and brightness 0.2 give
        // high = 0.4 and the parts 0.4, 0.24 and 0.32. With low 0.9 and high 1.0 the middle would
        // come out negative, so it stops at 0.
        columns.push_back ({ static_cast<float> (level * low), static_cast<float> (level * std::max (0.0, 1.0 - low - high * 0.5)), static_cast<float> (level * high) });
    }
    return columns;
}

// Carries over the first bar and the name; the other two fields stay empty and false.
std::vector<KesSectionRows::Section> sectionsFrom (const std::vector<kestro::sections::Section>& sections)
{
    std::vector<KesSectionRows::Section> out;
    for (const auto& s : sections)
        out.push_back ({ s.from, juce::String::fromUTF8 (s.name.c_str()), {}, false });
    return out;
}

SongRecords demoSong()
{
    SongRecords song;
    song.name = "Demo";
    song.bpm = 125.0;
    song.sureWithin = 0.25;
    song.bars = 128;
    // Four beats of 60 / bpm seconds: 240 / 125 = 1.92 seconds per bar.
    song.secondsPerBar = 240.0 / song.bpm;
    song.downbeatGuessed = true;
    const auto features = DemoArrangement::features();
    // Counts the tracks that are kept, not those in the arrangement: a track that is "off" is
    // skipped before the increment. The number picks the track's level in each bar, so counting
    // skipped tracks would shift the waves of those after them.
    int lane = 0;
    for (const auto& t : DemoArrangement::tracks())
    {
        if (t.role == "off")
            continue;
        std::vector<float> wave;
        for (const auto& f : features)
            wave.push_back (lane < static_cast<int> (f.levels.size()) ? static_cast<float> (f.levels[static_cast<size_t> (lane)]) : 0.0f);
        // The last field says whether the role is sure. The sixth kept track alone gets false, so
        // the demo also shows a role in doubt.
        song.tracks.push_back ({ juce::String::fromUTF8 (t.name.c_str()), KesCoreBridge::toRole (t.role), wave, lane != 5 });
        ++lane;
    }
    song.sections = sectionsFrom (DemoArrangement::sections());
    // The mean lane level per bar, scaled to the loudest bar; no band columns, so the editor shows
    // its per-bar envelope coloured by section.
    float loudest = 0.0f;
    // First pass: the mean of each bar's levels, 0 for a bar without lanes, while the loudest mean
    // is remembered. The scaling has to wait until that is known: means of 0.2 and 0.5 become 0.4
    // and 1.0.
    for (const auto& f : features)
    {
        double sum = 0.0;
        for (const double l : f.levels)
            sum += l;
        song.envelope.push_back (f.levels.empty() ? 0.0f : static_cast<float> (sum / static_cast<double> (f.levels.size())));
        loudest = std::max (loudest, song.envelope.back());
    }
    for (auto& e : song.envelope)
        e = loudest > 0.0f ? e / loudest : 0.0f;
    // The demo has no audio: a kick on every beat, the downbeat strongest.
    for (int beat = 0; beat < 32; ++beat)
    {
        // Each hit sits slightly behind its beat, by a fiftieth of a beat. 32 beats make eight
        // bars.
        song.hitPositions.push_back (static_cast<float> (beat) + 0.02f);
        song.hitStrengths.push_back (beat % 4 == 0 ? 1.0f : 0.55f);
    }
    song.onsetSource = "Kick";
    return song;
}

// A synthetic electronic song, measured by the analysis as a load would be.
SongRecords measuredSong()
{
    const auto synthetic = kestro::test::dynamicElectronicSong (64, 5);
    const auto tracks = kestro::test::songTracks (synthetic.stems);
    const auto analysis = KesAnalysis::run (tracks, "Synthetic song", kestro::Vocabulary::electronic, false);
    SongRecords song;
    song.name = "Synthetic song, measured";
    song.bpm = analysis.bpm;
    song.sureWithin = 0.1;
    song.bars = analysis.measurement.bars;
    song.secondsPerBar = analysis.measurement.barSeconds;
    song.downbeatGuessed = false;
    juce::StringArray kicks;
    // Length of one beat from the measured tempo, for example 0.5 seconds at 120 BPM. All beat
    // positions below rest on it.
    const double beatSeconds = 60.0 / analysis.bpm;
    for (const auto& t : tracks)
    {
        std::vector<float> wave (kWavePoints, 0.0f);
        // Samples per wave point, at least 1 so that a very short track does not divide by zero.
        // The division rounds down: 1,600,100 samples give 10,000 per point, and the last 100
        // samples would land on point 160. The min below puts them into point 159, the last one.
        const size_t per = std::max<size_t> (t.samples.size() / kWavePoints, 1);
        for (size_t i = 0; i < t.samples.size(); ++i)
            wave[std::min (i / per, static_cast<size_t> (kWavePoints - 1))] = std::max (wave[std::min (i / per, static_cast<size_t> (kWavePoints - 1))], std::abs (t.samples[i]));
        const auto role = KesCoreBridge::toRole (t.role);
        // The role counts as sure when the name matched and the analysis did not mark it as
        // unsure.
        song.tracks.push_back ({ juce::String::fromUTF8 (t.name.c_str()), role, wave, t.matchedByName && ! t.roleUnsure });
        if (role == KestrovaLookAndFeel::Role::Drums || role == KestrovaLookAndFeel::Role::Kick)
        {
            kicks.add (juce::String::fromUTF8 (t.name.c_str()));
            // The picture starts at the first bar the track sounds in; then the strongest sample of
            // each of its 32 beats, with its place in the beat.
            const auto peakIn = [&t, &analysis, beatSeconds] (int beat, size_t& at)
            {
                // Start of the beat as a sample index: with an offset of 0 and 120 BPM, beat 2
                // starts after 1 second, at sample 22050. Beats count from 0 at the analysis
                // offset.
                const auto from = static_cast<size_t> ((analysis.offset + beat * beatSeconds) * 22050.0);
                // Stops at the end of the track. For a beat beyond it the loop does not run, so
                // the peak is 0 and the place stays at the beat's start.
                const auto to = std::min (static_cast<size_t> ((analysis.offset + (beat + 1) * beatSeconds) * 22050.0), t.samples.size());
                float peak = 0.0f;
                at = from;
                for (size_t i = from; i < to; ++i)
                    if (std::abs (t.samples[i]) > peak)
                    {
                        peak = std::abs (t.samples[i]);
                        at = i;
                    }
                return peak;
            };
            // Stays 1 when no bar passes the test below.
            int firstBar = 1;
            for (int bar = 1; bar <= song.bars; ++bar)
            {
                size_t at = 0;
                // Looks at the first beat of each bar, so bar 9 tests beat 32. A peak has to
                // exceed 0.05, which keeps faint noise from counting as the start.
                if (peakIn ((bar - 1) * 4, at) > 0.05f)
                {
                    firstBar = bar;
                    break;
                }
            }
            float loudest = 0.0f;
            std::vector<std::pair<float, float>> hits;
            for (int beat = 0; beat < 32; ++beat)
            {
                // From a beat of the picture to a beat of the song: with first bar 9, beat 5 is 32
                // + 5 = 37.
                const int gridBeat = (firstBar - 1) * 4 + beat;
                size_t at = 0;
                const float peak = peakIn (gridBeat, at);
                const auto from = static_cast<size_t> ((analysis.offset + gridBeat * beatSeconds) * 22050.0);
                // The beat number plus the peak's distance into the beat. At 120 BPM a peak 2205
                // samples in is 0.1 seconds, a fifth of a beat, so beat 5 gives 5.2. The min keeps
                // the unsigned subtraction from wrapping round.
                hits.emplace_back (static_cast<float> (beat + (static_cast<double> (at - std::min (at, from)) / 22050.0) / beatSeconds), peak);
                loudest = std::max (loudest, peak);
            }
            // The first drum or kick track with any sound in these beats supplies the hits; later
            // ones find the list filled and leave it alone. The loudest check also keeps the
            // division below from dividing by zero.
            if (song.hitPositions.empty() && loudest > 0.0f)
            {
                song.gridFirstBar = firstBar;
                for (const auto& [position, peak] : hits)
                {
                    song.hitPositions.push_back (position);
                    song.hitStrengths.push_back (peak / loudest);
                }
            }
        }
    }
    // Without a drum or kick track the source reads "all tracks".
    song.onsetSource = kicks.isEmpty() ? juce::String ("all tracks") : kicks.joinIntoString (", ");
    song.sections = sectionsFrom (analysis.sections.sections);
    // Set before the wave columns, which take their levels from this curve.
    song.envelope = KesCoreBridge::energyCurve (analysis.sections.features);
    song.columns = columnsFrom (analysis.sections.features, song.envelope);
    return song;
}

// Brings a view to the state after a finished load. Path and step are left to the caller, so one
// filled view can be walked through several steps.
void fill (KesAssistantView& view, const SongRecords& song)
{
    view.setDroppedCount (static_cast<int> (song.tracks.size()));
    view.setLoadStage (KesAssistant::LoadStage::finished);
    view.setLoadProgress (juce::String (static_cast<int> (song.tracks.size())) + " files read", "done", 1.0);
    view.setTempo (song.bpm, song.sureWithin, song.bars, song.downbeatGuessed, true);
    view.setOnsets (song.hitPositions, song.hitStrengths);
    view.setOnsetSource (song.onsetSource);
    view.setGridFirstBar (song.gridFirstBar);
    view.setTracks (song.tracks);
    view.setTemplates ({ "Club, long intro", "Radio edit", "Festival" }, "Eight sections, built for DJs");
    // Half the song and the whole of it, in whole bars: 64 and 128 for the demo.
    view.setTargetBars (song.bars / 2, song.bars);
    // A fixed plan of 16 + 8 + 16 + 8 + 16 + 16 = 80 bars, the same for each song.
    view.setTemplatePlan ({ "Club, long intro", 3, { { "Intro", 16 }, { "Build", 8 }, { "Drop", 16 }, { "Break", 8 }, { "Drop", 16 }, { "Outro", 16 } } });
    view.setWorkOrder ("1. Pick a template.\n2. Pick a length.\n3. Build, then listen to the versions.");
    view.setRecentFolders ({ { song.name, juce::String (static_cast<int> (song.tracks.size())) + " tracks, today", true }, { "Old session", "drive not connected", false } });
    // A reference to the view's own editor, so the calls below act on it directly.
    auto& editor = view.getSectionEditor();
    editor.setTimeline (song.bars, song.secondsPerBar);
    editor.setEnvelope (song.envelope);
    editor.setWaveColumns (song.columns);
    editor.setSections (song.sections);
    editor.setNameChoices (KesCoreBridge::vocabularyWords (kestro::Vocabulary::electronic), {});
    editor.setSourceLine (juce::String (song.bpm, 2) + " BPM  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  " + juce::String (song.bars) + " bars");
    // Halfway through bar 9.
    editor.setPlayheadBar (9.5);
}

void stepsSheet (Gallery& gallery, const SongRecords& song, const juce::String& name)
{
    Sheet sheet ("Assistant steps: " + song.name);
    KesAssistantView view;
    view.setSize (kViewWidth, kViewHeight);
    fill (view, song);
    view.setPath (KesAssistant::Path::stems);
    // Step 3 is left out here and shown below on the one-mix path.
    for (const int step : { 0, 1, 2, 4 })
    {
        view.setStep (step);
        sheet.add ("step " + juce::String (step) + " (stems)", view);
        if (step == 1)
            sheet.newRow();
    }
    sheet.newRow();
    view.setPath (KesAssistant::Path::oneMix);
    // Replaces the count from the fill, which was the number of tracks; a single mix is one file.
    view.setDroppedCount (1);
    view.setStep (0);
    sheet.add ("step 0 (one mix)", view);
    view.setStep (3);
    sheet.add ("step 3 (one mix)", view);
    gallery.save (name, sheet);
}

// The grid check while its preview plays, and the roles step while every track plays.
void listeningSheet (Gallery& gallery, const SongRecords& song)
{
    Sheet sheet ("Assistant: listening");
    KesAssistantView view;
    view.setSize (kViewWidth, kViewHeight);
    fill (view, song);
    view.setPath (KesAssistant::Path::stems);
    view.setStep (1);
    view.setAuditioning (true);
    // In beats from the start of the song. 21.25 beats past the picture's first bar is five full
    // bars and 1.25 beats, so the head stands in the sixth bar shown.
    view.setPreviewPosition (4.0 * (song.gridFirstBar - 1) + 21.25);
    view.setClickOn (true);
    sheet.add ("grid check listening, head in its sixth bar", view);
    // Ends the grid preview before moving on to the roles. The click is not switched off, so it is
    // still on in the second picture, as its label says.
    view.setAuditioning (false);
    view.setStep (2);
    view.setPlayAllPlaying (true);
    sheet.add ("roles: play all playing, click on", view);
    gallery.save ("assistant-listening", sheet);
}

void dropZoneSheet (Gallery& gallery)
{
    Sheet sheet ("Drop zone and way pictograms");
    KesDropZone zone ("Drop loops, stems or a track here", "or click to choose a folder");
    zone.setWays (KesAssistantView::importWays(), KesAssistantView::importWaysHint());
    // The height depends on the width, so it is asked for again at each new width.
    zone.setSize (420, zone.getPreferredHeight (420));
    sheet.add ("narrow (two lines)", zone);
    zone.setSize (720, zone.getPreferredHeight (720));
    sheet.add ("wide (ways)", zone);
    sheet.newRow();
    sheet.addHovered ("wide, hovered", zone, { 360, 20 });
    // Calls the drag handler directly with a made-up path to show the drag state; nothing is
    // dropped. The exit call below ends that state.
    zone.fileDragEnter ({ "/x/a.wav" }, 1, 1);
    sheet.add ("wide, a drag over it", zone);
    zone.fileDragExit ({});
    gallery.save ("assistant-drop-zone", sheet);
}

void partsSheet (Gallery& gallery, const SongRecords& song)
{
    Sheet sheet ("Assistant parts: grid check, roles, tiles, folders, plan");
    KesGridCheck grid;
    grid.setSize (820, 300);
    grid.setTempo (song.bpm, song.sureWithin);
    grid.setDownbeatIsGuessed (song.downbeatGuessed);
    grid.setOnsets (song.hitPositions, song.hitStrengths);
    grid.setOnsetSource (song.onsetSource);
    grid.setFirstBar (song.gridFirstBar);
    sheet.add ("grid check with hits", grid);
    grid.setAuditioning (true);
    // 13.5 beats in, which is the middle of the second beat of the fourth bar shown.
    grid.setPreviewPosition (4.0 * (song.gridFirstBar - 1) + 13.5);
    sheet.add ("grid check listening", grid);
    sheet.newRow();
    grid.setAuditioning (false);
    grid.setTempo (song.bpm, -1.0);
    sheet.add ("grid check, tempo not sure", grid);
    sheet.newRow();

    KesRoleCheckList roles;
    // The width comes first with no height; the preferred height is read after the tracks are in.
    roles.setSize (820, 0);
    roles.setTracks (song.tracks);
    roles.setSize (820, roles.preferredHeight());
    {
        // A real click on the second row's solo toggle, as indexes start at 0. The pointer then
        // leaves so that no hover shows, and the window is gone at the end of the block, before
        // the list goes on the sheet.
        kestro::test::TestWindow window (roles);
        window.click (*roles.soloToggle (1), { 10, 9 });
        window.leave();
    }
    sheet.add ("role list, track 2 soloed", roles);
    sheet.newRow();

    KesExampleTiles tiles;
    // The last number is the downloaded share and agrees with the text: 12 MB of 40 MB is 0.3.
    tiles.setTiles ({ { "Deep house stems", "Eight stems of one track", "", "48 MB", KesExampleTiles::State::notDownloaded, KesExampleTiles::Icon::stems, 0.0 },
                      { "Loop kit", "Downloading 3 of 9 files", "", "12 MB of 40 MB", KesExampleTiles::State::downloading, KesExampleTiles::Icon::loops, 0.3 },
                      { "Pop mix", "Connection lost. Click to resume.", "", "9 MB", KesExampleTiles::State::connectionLost, KesExampleTiles::Icon::fullTrack, 0.6 },
                      { "Techno stems", "Four stems", "Load these 4 files", "on disk", KesExampleTiles::State::onDisk, KesExampleTiles::Icon::stems, 1.0 },
                      { "Live session", "Not yet", "", "", KesExampleTiles::State::unavailable, KesExampleTiles::Icon::loops, 0.0 } });
    // The count has to match the five tiles above.
    tiles.setSize (300, KesExampleTiles::heightForCount (5));
    sheet.add ("example tiles, one downloading", tiles);

    KesRecentFolders folders;
    folders.setEntries ({ { "Stems A", "6 tracks, today", true }, { "Stems B", "4 tracks, last week", true }, { "Old session", "drive not connected", false } });
    folders.setSize (420, KesRecentFolders::heightForCount (3));
    // The hover point has to fall in the second row, so it depends on the list's row layout.
    sheet.addHovered ("recent folders, row 2 hovered", folders, { 100, 19 + 30 + 15 });

    KesPlanStrip strip;
    strip.set ({ "Club, long intro", 3, { { "Intro", 16 }, { "Build", 8 }, { "Drop", 32 }, { "Break", 16 }, { "Drop", 32 }, { "Outro", 16 } } });
    strip.setSize (600, strip.preferredHeight());
    sheet.newRow();
    sheet.add ("plan strip", strip);
    KesPlanList list;
    // Takes the plan from the strip, so both pictures show the same 120 bars.
    list.setPlan (strip.getPlan());
    list.setSize (420, list.preferredHeight());
    sheet.add ("plan list", list);
    gallery.save ("assistant-parts", sheet);
}
} // namespace

// Both songs are built once and shared, so the analysis runs a single time for all the sheets.
void addAssistantShots (Gallery& gallery)
{
    const auto demo = demoSong();
    const auto measured = measuredSong();
    stepsSheet (gallery, demo, "assistant-steps-demo");
    stepsSheet (gallery, measured, "assistant-steps-measured");
    listeningSheet (gallery, measured);
    dropZoneSheet (gallery);
    partsSheet (gallery, measured);
}
} // namespace kestro::gallery
