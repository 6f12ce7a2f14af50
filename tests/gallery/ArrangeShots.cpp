// Gallery sheets of the arrange screen: the whole view with the demo arrangement, with a measured
// song and empty, then its parts in their states.
#include "tests/gallery/KesGallery.h"
#include "tests/support/ArrangeSong.h"
#include "ui/arrange/KesArrangeView.h"
#include "ui/assistant/KesRoleChip.h"

namespace kestro::gallery
{
namespace
{
// The labels and one sheet title spell this size out as "1440 x 900", so a change here has to be
// carried into those strings too.
constexpr int kWidth = 1440;
constexpr int kHeight = 900;

// Every block builds its own sheet and view, so no setting carries over from one sheet to the
// next. Inside a block the same view is added again after further setters, so the order counts: a
// setter placed after an add belongs to the following picture, and its label has to match the
// state reached by then.
void wholeViews (Gallery& gallery)
{
    {
        Sheet sheet ("Arrange view: the demo arrangement");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        kestro::test::fillArrangeView (view, kestro::test::demoArrangeSong());
        view.setPlayheadBar (45.5);
        sheet.add ("demo arrangement, 1440 x 900", view);
        gallery.save ("arrange-demo", sheet);
    }
    {
        Sheet sheet ("Arrange view: a measured song");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        // The first two arguments are the bars and tracks the label quotes.
        const auto song = kestro::test::syntheticArrangeSong (96, 12, 7);
        kestro::test::fillArrangeView (view, song);
        view.selectFinding (0);
        view.setPlayheadBar (36.25);
        // Track indexes start at 0, so this is the twelve-track song's tenth row. The label calls
        // it the vocal, which ties this number to the track order of the test song.
        view.setSoloedTrack (9);
        sheet.add ("96 bars, 12 tracks, version 1 selected, first finding selected, vocal soloed", view);
        sheet.newRow();
        view.setDifferenceShown (true);
        // 32 bars starting at bar 17, so the last one in view is 17 + 32 - 1 = 48, as the label
        // says.
        view.setViewRange (32, 17.0);
        sheet.add ("difference shown, zoomed to bars 17-48", view);
        gallery.save ("arrange-song", sheet);
    }
    {
        Sheet sheet ("Arrange view: a built card");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        auto song = kestro::test::syntheticArrangeSong (96, 12, 7);
        // A reverse swell on the bass besides the roll and the sweep; while the difference is off the
        // rows carry no change bytes, so each row with an effect shows its ROLL, SWELL or FILTER badge.
        KesTrackRow::Touch swell;
        // The swell lasts two bars and ends exactly where bar 33 begins. It goes into the song
        // before the copy below is taken, so both pictures have it.
        swell.isSwell = true;
        swell.on = true;
        swell.startBar = 31.0;
        swell.endBar = 33.0;
        song.tracks[2].touches.push_back (swell);
        // Copied after the swell went in and before the change bytes are cleared. Taken earlier,
        // the second picture would lose the swell; taken later, it would have no change colours.
        auto withChanges = song.tracks;
        for (auto& track : song.tracks)
            track.changes.clear();
        kestro::test::fillArrangeView (view, song);
        // One scale serves added and removed counts alike, so their bars can be compared: with a
        // highest added count of 3 and a highest removed count of 5 it is 5. Starting at 1 keeps
        // the scale above zero when the lists are empty or hold only zeros.
        int largest = 1;
        for (const auto* counts : { &song.added, &song.removed })
            for (const int count : *counts)
                largest = std::max (largest, count);
        view.setChangeCounts (song.added, song.removed, largest);
        sheet.add ("version 1 shown: effect badges on the rows, difference off", view);
        sheet.newRow();
        // Replaces just the rows, now with their change bytes; the rest of the view stays as it
        // was filled.
        view.setTracks (withChanges);
        view.setDifferenceShown (true);
        sheet.add ("difference shown: the delta strip scaled by its largest count, change colours on the rows", view);
        gallery.save ("arrange-built-card", sheet);
    }
    {
        // The shelf as a producer has it after a few rolls, at the default window size: seven cards whose
        // texts make the shelf a little too wide, so the cards narrow and the tile stays whole.
        Sheet sheet ("Arrange view: a full shelf at 1440 x 900");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        auto song = kestro::test::syntheticArrangeSong (96, 12, 7);
        // The loop below reads one text per built card, so its count of six and the length of this
        // array have to stay equal.
        const char* subtitles[] = { "breakdowns keep only the tracks that carry the song", "differs at bars 17-24 and 49-56",
                                    "differs at 4 places from bar 9", "template Festival, 128 bars", "same bars as Version 1",
                                    "dice 1873 - deep breakdown" };
        // Copied by value because the resize on the next line destroys this card, and a reference
        // to it would dangle. The test song must bring at least two cards.
        const auto built = song.cards[1];
        // Keeps card 0, the Original. With the six added below, that makes the seven the label
        // names.
        song.cards.resize (1);
        for (int i = 0; i < 6; ++i)
        {
            auto card = built;
            card.title = "Version " + juce::String (i + 1);
            card.subtitle = subtitles[i];
            // The texts vary with i: the first card reads 96 bars and 3 drops, the last 96 + 8 * 5
            // = 136 bars and 3 + 5 % 3 = 5 drops. The dot is written as UTF-8 bytes and therefore
            // goes through fromUTF8.
            card.resultLine = juce::String (96 + 8 * i) + juce::String::fromUTF8 (" bars \xc2\xb7 ") + juce::String (3 + i % 3) + " drops";
            song.cards.push_back (card);
        }
        // Takes the cards as one list, so it runs after the last one is added.
        KesVersionCard::scaleDifferences (song.cards);
        song.selectedCard = 0;
        kestro::test::fillArrangeView (view, song);
        // Emptied after the fill, so that the Original shows no hatching; the second picture
        // passes the song's changed bars in again.
        view.setChangedBars ({});
        sheet.add ("the Original shown: seven cards, Similar and Wild whole", view);
        sheet.newRow();
        // Card 0 is the Original, so index 3 is the card titled "Version 3".
        view.setVersionIndex (3);
        view.setChangedBars (song.changedBars);
        sheet.add ("Version 3 shown: the bars it changes hatched over the lanes, named in the strip's legend", view);
        gallery.save ("arrange-full-shelf", sheet);
    }
    {
        Sheet sheet ("Arrange view: playing while the next mix is prepared");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        kestro::test::fillArrangeView (view, kestro::test::syntheticArrangeSong (96, 12, 7));
        view.setPlayheadBar (52.5);
        view.transport.setPlaying (true);
        view.transport.setMixUpdating (true);
        view.setReverseSwell (true);
        view.setReverseSwellPreparing (true);
        view.setReverseSwellResultNote ("No swell before bar 65: the vocal is silent there.");
        // The preparing line stands in the reverse swell's details, so those are open.
        view.sideDock.controls.setTransitionDetails (KesSideControls::swellDetails);
        // The dock keeps its size, so no resize would lay it out again. Calling this by hand makes
        // room for the details just opened.
        view.sideDock.resized();
        sheet.add ("mix updating in the transport, reverse swells being prepared", view);
        gallery.save ("arrange-mix-pending", sheet);
    }
    {
        Sheet sheet ("Arrange view: playing");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        const auto song = kestro::test::syntheticArrangeSong (96, 12, 7);
        kestro::test::fillArrangeView (view, song);
        view.transport.setPlaying (true);
        view.transport.setClickOn (true);
        view.setPlayheadBar (48.4);
        // Peaks as the player gives them mid-song: loud drums, quieter pads, one silent track.
        std::vector<float> peaks;
        // One peak per track, so the bound repeats the song's 12 tracks. Tracks 0 to 3 get 0.9,
        // 0.45, 0.3 and 0.225, then the pattern starts over; track 5 is the silent one.
        for (int track = 0; track < 12; ++track)
            peaks.push_back (track == 5 ? 0.0f : 0.9f / static_cast<float> (1 + track % 4));
        view.setTrackMeters (peaks);
        sheet.add ("playhead at bar 48, meters lit, click on", view);
        gallery.save ("arrange-playing", sheet);
    }
    {
        Sheet sheet ("Arrange view: empty");
        KesArrangeView view;
        view.setSize (kWidth, kHeight);
        // No song is filled in beforehand, so the view shows its unloaded state alone.
        view.setLoaded (false);
        sheet.add ("no stems loaded", view);
        gallery.save ("arrange-empty", sheet);
    }
}

void parts (Gallery& gallery)
{
    const auto song = kestro::test::syntheticArrangeSong (64, 12, 11);
    KesTimeAxis axis;
    // Equal to the song's bar count, so the whole song fits. The strips, ruler and track area
    // share this axis and a width of 1100, which lets their bars line up on the sheet.
    axis.visibleBars = 64;

    Sheet sheet ("Arrange view: parts");
    KesEnergyStrip energy;
    energy.setSize (1100, 79);
    energy.setAxis (axis);
    energy.setCurve (song.energy);
    energy.setTemplateCurve (song.templateEnergy);
    energy.setRoleBars (song.roleBars);
    energy.setHasChangedBars (true);
    energy.setMarkedRange (33, 41);
    for (int mode = 0; mode < 3; ++mode)
    {
        energy.setMode (mode, juce::dontSendNotification);
        // The labels are picked by mode number, so their order has to follow modes 0, 1 and 2.
        sheet.add (juce::StringArray{ "energy strip: energy", "texture", "roles" }[mode], energy);
        sheet.newRow();
    }

    KesSectionRuler ruler;
    ruler.setSize (1100, 51);
    ruler.setAxis (axis);
    ruler.setSections (song.sections);
    std::vector<KesSectionRuler::FindingMarker> markers;
    // The marker also carries the finding's index in the song's list.
    for (std::size_t i = 0; i < song.findings.size(); ++i)
        markers.push_back ({ song.findings[i].headline, song.findings[i].firstBar, song.findings[i].endBar, static_cast<int> (i), song.findings[i].level });
    ruler.setFindingMarkers (markers, 0);
    ruler.setPlayheadBar (20.0);
    ruler.setMovedSectionStarts ({ 17 });
    ruler.setSaveAsTemplateShown (true);
    ruler.setResetSectionsShown (true);
    ruler.setTrackSortShown (true);
    sheet.add ("section ruler: playhead in the buildup, dots, moved start, head buttons", ruler);
    sheet.newRow();

    KesDeltaStrip delta;
    delta.setSize (1100, 30);
    delta.setAxis (axis);
    // A fixed scale of 4, unlike the built-card sheet, which works out its largest count.
    delta.setCounts (song.added, song.removed, 4);
    sheet.add ("delta strip", delta);
    sheet.newRow();

    KesTrackArea area;
    // The height of 10 is a placeholder. The real one comes from contentHeight() further down,
    // once the tracks are in.
    area.setSize (1100, 10);
    auto tracks = song.tracks;
    tracks.resize (10);
    area.setTracks (tracks, song.sections, axis);
    area.applyMute (2, true);
    area.setMarkedRange (33, 41);
    area.setChangedBars (song.changedBars);
    area.setPlayheadBar (30.0);
    area.setSize (1100, area.contentHeight());
    sheet.add ("track area: hats muted, a roll and a sweep before the drop, chords changed", area);
    gallery.save ("arrange-parts", sheet);

    Sheet shelf ("Arrange view: shelf, findings and side panel");
    KesVersionBar bar;
    bar.setSize (1100, 68);
    bar.setVersions (song.cards);
    bar.setSelectedIndex (1, juce::dontSendNotification);
    bar.setDifferenceAvailable (true);
    bar.setDifferenceShown (true);
    shelf.add ("version bar: version 1 selected, difference on", bar);
    shelf.newRow();
    KesMoreVersionsTile tile;
    tile.setSize (336, 52);
    shelf.add ("more-versions tile: unavailable", tile);
    // The tile's states build on each other: the analysis stays available while Similar is spent.
    tile.setAnalysisAvailable (true);
    shelf.add ("available", tile);
    tile.setSimilarSpent (true);
    tile.showNotice ("Nothing new with these settings");
    shelf.add ("Similar spent, notice", tile);
    shelf.newRow();

    KesFindingBar findings;
    findings.setSize (1100, 174);
    std::vector<KesFindingList::Entry> entries;
    for (const auto& f : song.findings)
        entries.push_back ({ f.headline, f.barsText (song.bars).isEmpty() ? juce::String ("whole piece") : f.barsText (song.bars), f.level, false });
    // Needs at least two findings in the test song.
    entries[1].done = true;
    findings.setEntries (entries, 0, 2, song.findings[0].text);
    findings.setNewestVersionAvailable (true);
    shelf.add ("finding bar: first selected, second hidden", findings);
    shelf.newRow();

    KesSideDock dock;
    dock.setSize (356, 760);
    shelf.add ("side dock", dock);
    dock.controls.setTransitionDetails (KesSideControls::rollDetails);
    dock.resized();
    shelf.add ("roll details open", dock);
    dock.setCollapsed (true, false);
    // The dock stands alone here, so its narrow width is set by hand.
    dock.setSize (30, 760);
    shelf.add ("collapsed", dock);

    KesTransportBar transport;
    transport.setSize (1100, 48);
    transport.setPlayhead ("0:31.6", "17.3", "Drop");
    transport.setSoloTrack ("Lead vocal");
    transport.setZoomLabel ("bars 17-48");
    shelf.newRow();
    shelf.add ("transport bar", transport);

    KesRoleChip chip (KestrovaLookAndFeel::Role::Vocal, true);
    chip.setSize (chip.getPreferredWidth(), 18);
    shelf.newRow();
    shelf.add ("role chip", chip);
    shelf.addHovered ("hovered", chip, { 5, 5 });
    // The callback does nothing, as no role is picked here.
    auto picker = KesRoleChip::makePicker ([] (KestrovaLookAndFeel::Role) {});
    shelf.add ("role picker", *picker);
    gallery.save ("arrange-shelf", shelf);
}
} // namespace

void addArrangeShots (Gallery& gallery)
{
    wholeViews (gallery);
    parts (gallery);
}
} // namespace kestro::gallery
