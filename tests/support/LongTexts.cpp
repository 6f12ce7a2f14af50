/*
 * Fills the screens and overlays of a main view with oversized sample data through their setters.
 * fillWithLongTexts is the entry; it hands the arrange view a renamed demo song and passes the
 * assistant and the overlays to their own helpers. The section names come from the vocabularies
 * themselves, so new words show up here without an edit, and the long title, track and device
 * names are shared constants.
 */
#include "tests/support/LongTexts.h"

#include "tests/support/ArrangeSong.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"
#include "ui/overlays/KesSettingsPages.h"
#include "ui/overlays/KesTemplateRows.h"

namespace kestro::test
{
namespace
{
constexpr int kBars = 160;

const juce::String kSongTitle = "Midnight Drive at the Harbour (Extended Club Mix) feat. Anja"; // 60 characters
const juce::String kLongTrack = "Kick_Main_Sidechain_Bus_Printed_124bpm_Final_v3";
const juce::String kLongDevice = "Playback/recording through the PulseAudio sound server";

// Every section word of the four vocabularies, in turn.
juce::StringArray everySectionWord()
{
    // Words that occur in several vocabularies stay in the list more than once. The callers index
    // it modulo its size, so it must not be empty.
    juce::StringArray words;
    for (int i = 0; i < 4; ++i)
        words.addArray (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)));
    return words;
}

// Starts from the demo song and replaces only its sections and track names; the rest stays as the
// demo has it.
ArrangeSong longNamedSong()
{
    auto song = demoArrangeSong();
    const auto words = everySectionWord();
    // Sections of 4 and 8 bars (the narrowest a section gets) with the longest words of all vocabularies.
    song.sections.clear();
    int bar = 1;
    for (int i = 0; bar <= song.bars; ++i)
    {
        // Lengths alternate between 4 and 8, and the last one is cut to fit: in a song of 14 bars
        // the third section starts at bar 13 and gets 2 bars instead of 4.
        const int length = std::min (i % 2 == 0 ? 4 : 8, song.bars - bar + 1);
        // The end is exclusive: the first section runs from 1 to 5 and the next starts at 5.
        song.sections.push_back ({ words[i % words.size()], bar, bar + length });
        bar += length;
    }
    // The number stands at the end, so the names differ only in the part that a shortened label
    // may cut off.
    for (size_t i = 0; i < song.tracks.size(); ++i)
        song.tracks[i].name = kLongTrack + "_" + juce::String (static_cast<int> (i) + 1);
    return song;
}

KesPlanStrip::Plan longPlan()
{
    KesPlanStrip::Plan plan{ "Club, long intro with a second drop and an extended outro", 3, {} };
    const auto words = everySectionWord();
    // Taking every third word gives a different mix from the song's sections. Sections 0, 3, 6 and
    // 9 get 4 and the other six 16, so small and large values stand side by side.
    for (int i = 0; i < 10; ++i)
        plan.sections.push_back ({ words[(i * 3) % words.size()], i % 3 == 0 ? 4 : 16 });
    return plan;
}

void fillAssistant (KesAssistantView& view)
{
    std::vector<KesRoleCheckList::Track> tracks;
    // Eight tracks over seven roles: the last one wraps round to role 0. The final flag is false
    // for tracks 0, 3 and 6, so both of its states are on screen.
    for (int i = 0; i < 8; ++i)
        tracks.push_back ({ kLongTrack + "_" + juce::String (i + 1), static_cast<KestrovaLookAndFeel::Role> (i % 7), std::vector<float> (64, 0.5f), i % 3 != 0 });
    view.setDroppedCount (8);
    view.setLoadStage (KesAssistant::LoadStage::finished);
    view.setLoadProgress ("8 files read", "done", 1.0);
    view.setTempo (124.0, 0.25, kBars, true, true);
    view.setOnsetSource (kLongTrack + "_1, " + kLongTrack + "_2");
    view.setTracks (tracks);
    view.setTemplates ({ "Club, long intro with a second drop", "Radio edit", "Festival" }, "Ten sections, built for DJs who want a long mix-in");
    view.setTargetBars (kBars / 2, kBars);
    view.setTemplatePlan (longPlan());
    view.setWorkOrder ("1. Pick a template.\n2. Pick a length.\n3. Build, then listen to the versions.");
    // One entry of each state: a folder that can be reached and one whose drive is not connected.
    view.setRecentFolders ({ { kSongTitle, "8 tracks, today", true }, { "Old session on the external drive", "drive not connected", false } });
    auto& editor = view.getSectionEditor();
    editor.setTimeline (kBars, 1.93);
    // One value for each bar of the timeline, so its size must follow kBars.
    editor.setEnvelope (std::vector<float> (kBars, 0.6f));
    std::vector<KesSectionRows::Section> rows;
    const auto words = everySectionWord();
    // The first values run 1, 9, 17 and so on up to 89, which stays within the timeline of kBars.
    for (int i = 0; i < 12; ++i)
        rows.push_back ({ 1 + i * 8, words[i % words.size()], {}, false });
    editor.setSections (rows);
    editor.setNameChoices (words, {});
    // The tempo and bar count are plain text here; change them together with the setTempo call and
    // kBars.
    editor.setSourceLine ("124.00 BPM, 160 bars, from " + kLongTrack);
}

void fillOverlays (KesMainView& view)
{
    KesSettingsPages::State state;
    state.scaleLabels = { "50%", "75%", "100%", "125%", "150%", "200%", "300%" };
    state.scaleIndex = 2;
    state.deviceNames = { kLongDevice, "USB Audio CODEC Analog Stereo (Focusrite Scarlett 2i2 3rd Gen)" };
    state.cacheLimitIndex = 2;
    state.cacheUsedGb = 3.4;
    // Slider position and text are both derived from -6.5, so the page cannot show two different
    // volumes.
    state.previewVolume = KesSettingsPages::volumeSliderPosition (-6.5);
    state.volumeText = KesSettingsPages::volumeText (-6.5);
    view.settingsWindow().setPages (KesSettingsPages::build (state), {});

    KesTemplateRows::Item own;
    own.id = "user:1";
    own.name = "My club edit of " + kSongTitle;
    own.genreLabel = "Electronic";
    own.genreKey = "electronic";
    own.sourceName = kSongTitle + ".wav";
    const auto words = everySectionWord();
    // The sections alternate between 8 and 16 and go through three values of i % 3, so
    // neighbouring rows differ.
    for (int i = 0; i < 10; ++i)
        own.sections.push_back ({ words[i % words.size()], 8 + 8 * (i % 2), 30.0 + 6.0 * i, i % 3, true, "intro" });
    // Computed from the rows just added, so the total follows when they change.
    own.totalBars = KesTemplateRows::totalBars (own.sections);
    // Labels and keys come from one call and belong together by position; both template overlays
    // get the same pair.
    const auto choices = KesGenreKey::choices ({});
    view.templateWindow().setGenreChoices (choices.labels, choices.keys);
    view.templateWindow().setItems ({ own }, KesTemplateRows::builtInItems());

    auto& save = view.saveTemplateOverlay();
    save.setGenreChoices (choices.labels, choices.keys);
    save.setGenreKey ("electronic");
    save.setTemplateName ("Techno (" + kSongTitle + ")");
    save.setSourceLine ("From Version 2: the section lengths you see on the ruler, 12 sections, 160 bars. Energy and shape come from Techno");

    auto& genres = view.genreWindow();
    genres.setBorrowChoices (KesCoreBridge::vocabularyNames());
    genres.setBorrowedPlaces (KesCoreBridge::vocabularyWords (kestro::Vocabulary::electronic));
    genres.setWordChoices (KesCoreBridge::allVocabularyWords());
    // The first entry is made up, with a long name and ten words of its own; the loop then adds
    // one for each vocabulary.
    std::vector<KesGenreWindow::Entry> entries{ { "Progressive Psytrance and Melodic Techno", false, 0, { "Warmup", "Rollers", "Switch up", "Second breakdown", "Final drop", "Long outro for the next DJ", "Intro (no beat)", "Pre-chorus", "Cooldown", "Bridge" } } };
    // The index must mean the same vocabulary in vocabularyNames and vocabularyAt, or a name would
    // appear with another one's words.
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ KesCoreBridge::vocabularyNames()[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    genres.setEntries (entries);
}

} // namespace

void fillWithLongTexts (KesMainView& view)
{
    fillArrangeView (view.arrangeView(), longNamedSong());
    view.headerBar().setSongTitle (kSongTitle);
    fillAssistant (view.assistantView());
    fillOverlays (view);
    view.aboutWindow().setContent ("Kestrova", "Rebuilds the arrangement of a finished song from its stems",
                                   { { "Version", "1.0.0 (build 2026-12-31)" }, { "Output device", kLongDevice } }, { "Made with care." });
}
} // namespace kestro::test
