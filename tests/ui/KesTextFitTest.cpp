// Every text of both screens, the header and the overlays either fits its box or ends in the drawing
// helper's ellipsis, and no two texts of one layer cross, at the screen sizes and interface scales a
// producer meets, filled with long real-world names.
#include "tests/support/ArrangeSong.h"
#include "tests/support/TextProbe.h"
#include "ui/KesMainView.h"
#include "ui/KesTourDemo.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/overlays/KesSettingsPages.h"
#include "ui/overlays/KesTemplateRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using kestro::test::ProbedText;
using kestro::test::TextProbe;

// The window cannot be made smaller than this (in interface units, at any scale).
constexpr int kMinWidth = 900, kMinHeight = 600;
constexpr int kBars = 160;

const juce::String kSongTitle = "Midnight Drive at the Harbour (Extended Club Mix) feat. Anja"; // 60 characters
const juce::String kLongTrack = "Kick_Main_Sidechain_Bus_Printed_124bpm_Final_v3";
const juce::String kLongDevice = "Playback/recording through the PulseAudio sound server";

// Every section word of the four vocabularies, in turn.
juce::StringArray everySectionWord()
{
    juce::StringArray words;
    for (int i = 0; i < 4; ++i)
        words.addArray (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)));
    return words;
}

kestro::test::ArrangeSong longNamedSong()
{
    auto song = kestro::test::demoArrangeSong();
    const auto words = everySectionWord();
    // Sections of 4 and 8 bars (the narrowest a section gets) with the longest words of all vocabularies.
    song.sections.clear();
    int bar = 1;
    for (int i = 0; bar <= song.bars; ++i)
    {
        const int length = std::min (i % 2 == 0 ? 4 : 8, song.bars - bar + 1);
        song.sections.push_back ({ words[i % words.size()], bar, bar + length });
        bar += length;
    }
    for (size_t i = 0; i < song.tracks.size(); ++i)
        song.tracks[i].name = kLongTrack + "_" + juce::String (static_cast<int> (i) + 1);
    return song;
}

KesPlanStrip::Plan longPlan()
{
    KesPlanStrip::Plan plan{ "Club, long intro with a second drop and an extended outro", 3, {} };
    const auto words = everySectionWord();
    for (int i = 0; i < 10; ++i)
        plan.sections.push_back ({ words[(i * 3) % words.size()], i % 3 == 0 ? 4 : 16 });
    return plan;
}

void fillAssistant (KesAssistantView& view)
{
    std::vector<KesRoleCheckList::Track> tracks;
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
    view.setRecentFolders ({ { kSongTitle, "8 tracks, today", true }, { "Old session on the external drive", "drive not connected", false } });
    auto& editor = view.getSectionEditor();
    editor.setTimeline (kBars, 1.93);
    editor.setEnvelope (std::vector<float> (kBars, 0.6f));
    std::vector<KesSectionRows::Section> rows;
    const auto words = everySectionWord();
    for (int i = 0; i < 12; ++i)
        rows.push_back ({ 1 + i * 8, words[i % words.size()], {}, false });
    editor.setSections (rows);
    editor.setNameChoices (words, {});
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
    for (int i = 0; i < 10; ++i)
        own.sections.push_back ({ words[i % words.size()], 8 + 8 * (i % 2), 30.0 + 6.0 * i, i % 3, true, "intro" });
    own.totalBars = KesTemplateRows::totalBars (own.sections);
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
    std::vector<KesGenreWindow::Entry> entries{ { "Progressive Psytrance and Melodic Techno", false, 0, { "Warmup", "Rollers", "Switch up", "Second breakdown", "Final drop" } } };
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ KesCoreBridge::vocabularyNames()[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    genres.setEntries (entries);
}

// One view of the table: sets the main view up and says which component to render (its own layer).
struct ViewCase
{
    const char* name;
    std::function<juce::Component&(KesMainView&)> show;
};

std::vector<ViewCase> viewCases()
{
    std::vector<ViewCase> cases;
    for (const auto path : { KesAssistant::Path::stems, KesAssistant::Path::oneMix })
        for (int step = 0; step < 5; ++step)
            cases.push_back ({ path == KesAssistant::Path::stems ? "assistant, stems" : "assistant, one mix", [path, step] (KesMainView& v) -> juce::Component&
                               {
                                   v.assistantView().setPath (path);
                                   v.assistantView().setStep (step);
                                   v.setScreen (KesMainView::assistantScreen);
                                   return v;
                               } });
    cases.push_back ({ "arrange screen", [] (KesMainView& v) -> juce::Component&
                       {
                           v.setScreen (KesMainView::arrangeScreen);
                           return v;
                       } });
    for (int page = 0; page < 3; ++page)
        cases.push_back ({ "settings", [page] (KesMainView& v) -> juce::Component&
                           {
                               v.settingsWindow().setCurrentPage (page);
                               v.settingsWindow().setOpen (true, false);
                               return v.settingsWindow();
                           } });
    cases.push_back ({ "template manager", [] (KesMainView& v) -> juce::Component&
                       {
                           v.templateWindow().show (false);
                           v.templateWindow().setSelectedId ("user:1", juce::dontSendNotification);
                           v.templateWindow().setNumbersShown (true);
                           return v.templateWindow();
                       } });
    cases.push_back ({ "save template", [] (KesMainView& v) -> juce::Component&
                       {
                           v.saveTemplateOverlay().open (false);
                           return v.saveTemplateOverlay();
                       } });
    cases.push_back ({ "genre editor", [] (KesMainView& v) -> juce::Component&
                       {
                           v.genreWindow().show (false);
                           return v.genreWindow();
                       } });
    cases.push_back ({ "help", [] (KesMainView& v) -> juce::Component&
                       {
                           v.helpWindow().setOpen (true, false);
                           return v.helpWindow();
                       } });
    cases.push_back ({ "about", [] (KesMainView& v) -> juce::Component&
                       {
                           v.aboutWindow().setContent ("Kestrova", "Rebuilds the arrangement of a finished song from its stems",
                                                       { { "Version", "1.0.0 (build 2026-12-31)" }, { "Output device", kLongDevice } }, { "Made with care." });
                           v.aboutWindow().setOpen (true, false);
                           return v.aboutWindow();
                       } });
    cases.push_back ({ "busy box", [] (KesMainView& v) -> juce::Component&
                       {
                           v.showBusy ("Preparing the export of " + kSongTitle);
                           return v.busyOverlay();
                       } });
    return cases;
}

struct SizeCase
{
    int width, height;
    float scale;
};

juce::String describe (const ProbedText& t)
{
    return "\"" + t.drawn.text + "\" box " + t.box.toString() + " ink " + t.inked.toString();
}
} // namespace

TEST (KesTextFit, NoTextIsCutOrCrossesAnotherOnAnyScreenOrOverlay)
{
    const std::vector<SizeCase> sizes{ { 1024, 700, 0.75f }, { 1024, 700, 1.0f }, { 1024, 700, 1.5f }, { 1440, 900, 0.75f }, { 1440, 900, 1.0f },
                                       { 1440, 900, 1.5f },  { 2560, 1440, 0.75f }, { 2560, 1440, 1.0f }, { 2560, 1440, 1.5f } };
    const auto song = longNamedSong();
    TextProbe probe;
    for (const auto& size : sizes)
    {
        // A screen of this many pixels at this scale gives the window this many units, never below its limits.
        const int width = std::max (kMinWidth, juce::roundToInt (static_cast<float> (size.width) / size.scale));
        const int height = std::max (kMinHeight, juce::roundToInt (static_cast<float> (size.height) / size.scale));
        for (const auto& view : viewCases())
        {
            SCOPED_TRACE (juce::String (view.name) + " at " + juce::String (size.width) + " x " + juce::String (size.height) + ", scale " + juce::String (size.scale)
                          + " (" + juce::String (width) + " x " + juce::String (height) + " units)");
            KesMainView main;
            main.setSize (width, height);
            kestro::test::fillArrangeView (main.arrangeView(), song);
            main.headerBar().setSongTitle (kSongTitle);
            fillAssistant (main.assistantView());
            fillOverlays (main);
            auto& layer = view.show (main);
            const auto texts = probe.render (layer, size.scale);
            EXPECT_FALSE (texts.empty());
            for (const auto& t : texts)
            {
                const auto fault = TextProbe::faultOf (t);
                EXPECT_TRUE (fault.isEmpty()) << describe (t) << ": " << fault;
            }
            for (const auto& [a, b] : TextProbe::overlaps (texts))
                ADD_FAILURE() << describe (a) << " crosses " << describe (b);
        }
    }
}
