/*
 * Drives the whole arrange view through its setters, key handler, child callbacks and simulated
 * mouse events, and checks both the visible state and what goes out through its callbacks. A
 * fixture loads a 64-bar song with three tracks and records the reports in vectors. Two numberings
 * run side by side: rows follow the sort order, while flags, volumes and reports use the index in
 * the list given to setTracks. Tests that count reports clear the vectors first where the setup
 * itself may have filled them.
 */
#include "ui/arrange/KesArrangeView.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Role = KestrovaLookAndFeel::Role;

// The end bar is exclusive, as for sections: in a 64-bar song, 1 to 65 is the whole song.
KesArrangeView::Finding finding (const char* headline, int first, int end, int level)
{
    KesArrangeView::Finding f;
    f.title = headline;
    f.headline = headline;
    f.text = juce::String (headline) + " explained";
    f.firstBar = first;
    f.endBar = end;
    f.level = level;
    return f;
}

KesArrangeView::Finding flag (const char* headline, int first, int end, int level)
{
    return finding (headline, first, end, level);
}

// The callbacks capture this, so a fixture must stay where it was built and not be copied or
// moved.
struct ViewFixture
{
    KesArrangeView view;
    std::vector<std::vector<bool>> solos;
    std::vector<std::pair<int, bool>> mutes;
    std::vector<double> seeks;
    int jumps = 0, undos = 0;
    std::vector<bool> plays;

    ViewFixture()
    {
        view.setSize (1440, 900);
        view.onSoloChanged = [this] (const std::vector<bool>& s)
        { solos.push_back (s); };
        view.onMuteChanged = [this] (int t, bool m)
        { mutes.emplace_back (t, m); };
        view.onSeekToBar = [this] (double b)
        { seeks.push_back (b); };
        view.onJumpToStart = [this]
        { ++jumps; };
        view.onPlayToggled = [this] (bool p)
        { plays.push_back (p); };
        // Each section ends where the next begins, so bar 17 belongs to Drop, and the last end of
        // 65 makes a song of 64 bars.
        view.setSections ({ { "Intro", 1, 17 }, { "Drop", 17, 49 }, { "Outro", 49, 65 } });
        std::vector<KesTrackArea::Track> tracks;
        for (const auto& [name, role] : std::vector<std::pair<const char*, Role>>{ { "vox", Role::Vocal }, { "Bass", Role::Bass }, { "kick", Role::Kick } })
        {
            KesTrackArea::Track t;
            t.name = name;
            t.role = role;
            t.barLevels = std::vector<float> (64, 0.5f);
            tracks.push_back (t);
        }
        // The tracks go in last, once the callbacks are set, so a solo report sent by setTracks
        // lands in solos before the test body starts.
        view.setTracks (tracks);
    }
};

TEST (KesArrangeView, RowsAreSortedButEveryValueIsReportedByTrack)
{
    ViewFixture f;
    // by name: Bass, kick, vox
    EXPECT_EQ (f.view.getDisplayOrder(), (std::vector<int>{ 1, 2, 0 }));
    // trackFor turns a row into a track index and rowFor does the reverse. Row 0 shows Bass, which
    // is track 1, and a row that does not exist gives -1.
    EXPECT_EQ (f.view.trackFor (0), 1);
    EXPECT_EQ (f.view.rowFor (0), 2);
    EXPECT_EQ (f.view.trackFor (5), -1);

    kestro::test::TestWindow window (f.view);
    auto* row = f.view.trackArea.getRow (0); // Bass
    window.click (row->muteToggle, { 10, 10 });
    // The click was on row 0 but the report names track 1, so a listener needs to know nothing
    // about the sort order.
    EXPECT_EQ (f.mutes, (std::vector<std::pair<int, bool>>{ { 1, true } }));
    EXPECT_TRUE (f.view.getMuteFlags()[1]);

    // another order keeps the mute with its track
    f.view.setTrackSort (KesTrackSort::byRole); // kick, Bass, vox
    EXPECT_EQ (f.view.getDisplayOrder(), (std::vector<int>{ 2, 1, 0 }));
    EXPECT_TRUE (f.view.trackArea.getRow (1)->isMuted());
    EXPECT_FALSE (f.view.trackArea.getRow (0)->isMuted());
}

TEST (KesArrangeView, SoloClicksFollowTheCommandKeyRule)
{
    ViewFixture f;
    // Drops what the setup reported, so that back() can only be a report caused by a click below.
    f.solos.clear();
    kestro::test::TestWindow window (f.view);
    // Finds the row anew from the track index on each use, so the clicks below do not depend on
    // the display order.
    const auto soloOf = [&f] (int track) -> juce::Component&
    { return f.view.trackArea.getRow (f.view.rowFor (track))->soloToggle; };
    // A plain click adds to the solo set, so tracks 0 and 2 end up soloed together. With Command
    // the clicked track becomes the only one, and a second such click on it clears the set.
    window.click (soloOf (0), { 10, 10 });
    window.click (soloOf (2), { 10, 10 });
    EXPECT_EQ (f.solos.back(), (std::vector<bool>{ true, false, true }));
    EXPECT_EQ (f.view.transport.getSoloTrack(), "2 tracks solo");
    window.click (soloOf (1), { 10, 10 }, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (f.solos.back(), (std::vector<bool>{ false, true, false }));
    EXPECT_EQ (f.view.transport.getSoloTrack(), "Bass solo");
    window.click (soloOf (1), { 10, 10 }, juce::ModifierKeys::commandModifier); // the only soloed one
    EXPECT_EQ (f.solos.back(), (std::vector<bool>{ false, false, false }));
    EXPECT_EQ (f.view.transport.getSoloTrack(), "");
}

TEST (KesArrangeView, NewRowsReportTheSoloTheyKeep)
{
    ViewFixture f;
    f.view.setSoloedTrack (2);
    f.solos.clear();
    // A re-analysis hands the same tracks again: the kept solo goes out, so what plays is what shows.
    std::vector<KesTrackArea::Track> again;
    // The counter is used as a track index: rowFor turns it into the row whose name is read. The
    // new list therefore has the order vox, Bass, kick again, and flag 2 still means the kick.
    for (int row = 0; row < f.view.trackArea.trackCount(); ++row)
    {
        KesTrackArea::Track t;
        t.name = f.view.trackArea.trackName (f.view.rowFor (row));
        t.barLevels = std::vector<float> (64, 0.5f);
        again.push_back (t);
    }
    f.view.setTracks (again);
    // An ASSERT, since back() on an empty vector would be undefined.
    ASSERT_EQ (f.solos.size(), 1u);
    EXPECT_EQ (f.solos.back(), (std::vector<bool>{ false, false, true }));
    EXPECT_TRUE (f.view.getSoloFlags()[2]);
    f.solos.clear();
    f.view.setTracks ({});
    EXPECT_TRUE (f.solos.empty()) << "no tracks, no report";
}

TEST (KesArrangeView, TheKeyTable)
{
    ViewFixture f;
    f.view.onUndoRequested = nullptr;
    using K = juce::KeyPress;
    const auto cmd = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    // The return value tells JUCE whether the key was used. With no callback the view returns
    // false, so the key can travel on to a parent.
    EXPECT_FALSE (f.view.keyPressed (K ('z', cmd, 'z'))); // no undo callback
    f.view.onUndoRequested = [&f]
    { ++f.undos; return true; };
    EXPECT_TRUE (f.view.keyPressed (K ('z', cmd, 'z')));
    EXPECT_FALSE (f.view.keyPressed (K ('z', juce::ModifierKeys (cmd | shift), 'Z'))); // Cmd+Shift+Z is not undo
    EXPECT_EQ (f.undos, 1);

    EXPECT_TRUE (f.view.keyPressed (K (K::spaceKey)));
    EXPECT_EQ (f.plays, (std::vector<bool>{ true }));
    // Shift+Space is left unhandled and must not toggle playback either, hence the unchanged
    // count.
    EXPECT_FALSE (f.view.keyPressed (K (K::spaceKey, shift, ' ')));
    EXPECT_EQ (f.plays.size(), 1u);

    // Given out of song order on purpose: F goes by first bar, so the finding at bar 5 with index
    // 1 comes before the one at bar 40.
    f.view.setFindings ({ finding ("Late", 40, 44, 1), finding ("Early", 5, 9, 0) });
    EXPECT_TRUE (f.view.keyPressed (K ('f', shift, 'F'))); // Shift+F also selects
    EXPECT_EQ (f.view.getSelectedFinding(), 1); // leftmost first
    EXPECT_FALSE (f.view.keyPressed (K ('f', juce::ModifierKeys::altModifier, 'f')));

    // The axis starts at 128 bars although the song has 64, so the first zoom step only brings the
    // view down to the song's length.
    EXPECT_EQ (f.view.getAxis().visibleBars, 128);
    EXPECT_TRUE (f.view.keyPressed (K ('+', shift, '+')));
    EXPECT_EQ (f.view.getAxis().visibleBars, 64); // half of 128 bounded by the 64-bar song
    EXPECT_TRUE (f.view.keyPressed (K ('=', {}, '=')));
    EXPECT_EQ (f.view.getAxis().visibleBars, 32);
    // With 32 bars visible a step is 32 / 4 = 8: 1, 9, 17, 25, 33. The last value is also the
    // limit, 64 - 32 + 1.
    EXPECT_TRUE (f.view.keyPressed (K (K::rightKey)));
    EXPECT_EQ (f.view.getAxis().firstBar, 9.0);
    EXPECT_TRUE (f.view.keyPressed (K (K::rightKey)));
    EXPECT_TRUE (f.view.keyPressed (K (K::rightKey)));
    EXPECT_TRUE (f.view.keyPressed (K (K::rightKey)));
    EXPECT_EQ (f.view.getAxis().firstBar, 33.0); // stops at total - visible + 1
    EXPECT_TRUE (f.view.keyPressed (K ('-', {}, '-')));
    EXPECT_EQ (f.view.getAxis().visibleBars, 64);
    EXPECT_EQ (f.view.getAxis().firstBar, 1.0);
    // At bar 1 nothing moves, yet the key counts as handled and does not reach other components.
    EXPECT_TRUE (f.view.keyPressed (K (K::leftKey)));
    EXPECT_EQ (f.view.getAxis().firstBar, 1.0);

    f.view.setPlayheadBar (20.0);
    EXPECT_TRUE (f.view.keyPressed (K (K::homeKey)));
    EXPECT_EQ (f.view.getPlayheadBar(), 1.0);
    EXPECT_EQ (f.jumps, 1);
    EXPECT_FALSE (f.view.keyPressed (K ('q', {}, 'q')));
}

TEST (KesArrangeView, UndoIsNeverTakenInsideATextField)
{
    ViewFixture f;
    f.view.onUndoRequested = [&f]
    { ++f.undos; return true; };
    // Declared after the fixture, so it is destroyed first and takes itself out of the view while
    // the view still exists.
    juce::TextEditor editor;
    f.view.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 100, 20);
    kestro::test::TestWindow window (f.view);
    editor.grabKeyboardFocus();
    // Without real focus the check below would not exercise the text field rule, so the test stops
    // here if the focus was not granted.
    ASSERT_TRUE (editor.hasKeyboardFocus (false));
    EXPECT_FALSE (f.view.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z')));
    EXPECT_EQ (f.undos, 0);
}

// Walks through a finding's life: selecting marks its bars, playing sends a range, hiding reports
// it and moves the selection on. Indices refer to the list given to setFindings, and hiding does
// not renumber them.
TEST (KesArrangeView, FindingsSelectMarkAndHide)
{
    ViewFixture f;
    std::vector<int> setAside;
    std::vector<std::pair<double, double>> ranges;
    f.view.onFindingSetAside = [&setAside] (int i)
    { setAside.push_back (i); };
    f.view.onPlayRange = [&ranges] (double a, double b)
    { ranges.emplace_back (a, b); };
    f.view.setFindings ({ flag ("a", 20, 24, 1), flag ("b", 2, 6, 0), flag ("whole", 1, 65, 1) });

    f.view.selectFinding (0);
    EXPECT_EQ (f.view.getMarkedRange(), std::make_pair (20, 24));
    f.view.selectFinding (2); // the whole song marks nothing
    // An empty pair stands for no mark, as a mark over every bar would single out nothing.
    EXPECT_EQ (f.view.getMarkedRange(), std::make_pair (0, 0));
    EXPECT_EQ (f.view.findingBar.getList().rowComponent (2)->getTooltip(), "whole");

    f.view.findingBar.onPlayFinding (2);
    f.view.findingBar.onPlayFinding (1);
    // The range played can be wider than the finding: bars 2 to 6 go out as 1 to 9, while the
    // whole song stays 1 to 65.
    EXPECT_EQ (ranges, (std::vector<std::pair<double, double>>{ { 1.0, 65.0 }, { 1.0, 9.0 } }));

    // hiding the selected finding moves on to the next open one to its right, wrapping
    f.view.selectFinding (0);
    f.view.findingBar.onToggleFindingDone (0);
    EXPECT_EQ (setAside, (std::vector<int>{ 0 }));
    EXPECT_TRUE (f.view.isFindingIgnored (0));
    EXPECT_EQ (f.view.getSelectedFinding(), 2); // "a" is the rightmost: wraps to the whole-song finding
    // From the whole-song finding at bar 1 the next open one to the right is "b" at bar 2. Once
    // that is hidden too, none is left and the selection becomes -1.
    f.view.findingBar.onToggleFindingDone (2);
    EXPECT_EQ (f.view.getSelectedFinding(), 1);
    f.view.findingBar.onToggleFindingDone (1);
    EXPECT_EQ (f.view.getSelectedFinding(), -1);
    EXPECT_EQ (f.view.getIgnoredCount(), 3);

    f.view.setSections ({ { "Intro", 1, 17 }, { "Drop", 17, 49 }, { "Outro", 49, 65 } });
    EXPECT_EQ (f.view.getIgnoredCount(), 0); // new sections show every finding again
}

TEST (KesArrangeView, ClicksOnTheStripsSeekAndMoveThePlayhead)
{
    ViewFixture f;
    kestro::test::TestWindow window (f.view);
    const int lane = f.view.ruler.getWidth() - f.view.getHeadWidth();
    window.click (f.view.ruler, { f.view.getHeadWidth() + lane / 2, 40 });
    ASSERT_EQ (f.seeks.size(), 1u);
    // The inner lane / 2 is integer division, the same as in the click position, so both sides use
    // the same pixel even when the lane width is odd.
    EXPECT_NEAR (f.seeks[0], 1.0 + 128.0 * (lane / 2) / lane, 1e-9); // the window sets the axis, not the sections
    EXPECT_EQ (f.view.getPlayheadBar(), f.seeks[0]);
    EXPECT_EQ (f.view.transport.barText().upToFirstOccurrenceOf (" ", false, false), "bar");
}

TEST (KesArrangeView, BandsAndEmptyState)
{
    ViewFixture f;
    EXPECT_EQ (f.view.getStripTop (0), 0);
    EXPECT_EQ (f.view.getStripTop (2), 116);
    EXPECT_EQ (f.view.getStripTop (3), 195);
    // There are eight strips, so 7 is the last valid index and 8 gives -1 instead of reading past
    // the end.
    EXPECT_EQ (f.view.getStripTop (8), -1);
    EXPECT_FALSE (f.view.scrollBar.isVisible()); // the whole song is in view

    f.view.setLoaded (false);
    EXPECT_TRUE (f.view.loadButton.isVisible());
    EXPECT_FALSE (f.view.transport.isVisible());
    EXPECT_FALSE (f.view.sideDock.isVisible());
    const auto image = kestro::test::renderComponent (f.view);
    // The point lies inside the box of the empty state, which at this size spans x 490 to 950 and
    // y 364 to 536.
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 500, 450), 0xff212429, 4));
}

TEST (KesArrangeView, HeadAndSideWidthsAreBoundedByTheView)
{
    ViewFixture f;
    f.view.setSize (1000, 800);
    f.view.setHeadWidth (900);
    EXPECT_EQ (f.view.getHeadWidth(), 500);
    f.view.setSize (700, 800);
    f.view.setSideWidth (600);
    // Half of 700 is below the minimum, so 356 is shown, but the wish for 600 is kept. Once the
    // view is 1440 wide, where up to 720 is allowed, applySideWidth brings the 600 back.
    EXPECT_EQ (f.view.getSideWidth(), 356);
    f.view.setSize (1440, 900);
    f.view.applySideWidth();
    EXPECT_EQ (f.view.getSideWidth(), 600);

    int reports = 0;
    f.view.onSideCollapsedChanged = [&reports] (bool)
    { ++reports; };
    f.view.expandSide(); // not collapsed: nothing
    EXPECT_EQ (reports, 0);
}
} // namespace

namespace
{
TEST (KesArrangeView, TheHeadSplitterStopsAtHalfAViewAndADoubleClickFitsTheWidestHead)
{
    ViewFixture f;
    f.view.setSize (1000, 800);
    std::vector<int> committed;
    f.view.onHeadWidthChanged = [&committed] (int w)
    { committed.push_back (w); };
    kestro::test::TestWindow window (f.view);
    auto& splitter = f.view.headSplitter;
    window.press (splitter, { 4, 200 });
    window.drag (splitter, { 600, 200 });
    window.release (splitter, { 600, 200 });
    EXPECT_EQ (f.view.getHeadWidth(), 500);
    ASSERT_FALSE (committed.empty());
    // What is reported is the clamped width, so a listener that stores it never gets more than the
    // view showed.
    EXPECT_EQ (committed.back(), 500);

    window.doubleClick (f.view.headSplitter, { 4, 200 });
    EXPECT_EQ (committed.back(), KesTrackRow::minHeadWidth()); // three short names fit the narrowest head
    EXPECT_EQ (f.view.getHeadWidth(), KesTrackRow::minHeadWidth());
    // Ruler and track area hold their own copy of the head width. Their lanes line up only while
    // both equal the view's.
    EXPECT_EQ (f.view.ruler.headWidth, f.view.getHeadWidth());
    EXPECT_EQ (f.view.trackArea.getHeadWidth(), f.view.getHeadWidth());
}

TEST (KesArrangeView, TheScrollBarAsksAndTheViewClamps)
{
    ViewFixture f;
    f.view.setViewRange (16, 1.0);
    EXPECT_TRUE (f.view.scrollBar.isVisible());
    EXPECT_EQ (f.view.transport.getZoomLabel(), "bars 1-16");
    // The bar passes on the raw position and the view limits it: with 16 of 64 bars visible, the
    // last start is 64 - 16 + 1 = 49.
    f.view.scrollBar.onScroll (500.0);
    EXPECT_EQ (f.view.getAxis().firstBar, 49.0);
    f.view.scrollBar.onScroll (-3.0);
    EXPECT_EQ (f.view.getAxis().firstBar, 1.0);
    EXPECT_EQ (f.view.energy.getPlayhead().getBounds().getWidth(), f.view.energy.wellArea().getWidth());
}
} // namespace

namespace
{
TEST (KesArrangeView, ACustomDragKeepsEveryTrackWithItsMixAndOffersTheCustomSort)
{
    ViewFixture f;
    std::vector<KesTrackSort::Mode> sorts;
    std::vector<std::pair<int, float>> volumes;
    f.view.onTrackSortChanged = [&sorts] (KesTrackSort::Mode m)
    { sorts.push_back (m); };
    f.view.onVolumeChanged = [&volumes] (int t, float v)
    { volumes.emplace_back (t, v); };
    f.view.setTrackSort (KesTrackSort::custom); // refused before any drag
    EXPECT_EQ (f.view.getTrackSort(), KesTrackSort::byName);

    // These lists are in track order (vox, Bass, kick), not in the order of the rows.
    f.view.setMutedTracks ({ true, false, false }); // vox muted
    f.view.setTrackVolumes ({ 0.5f, 1.0f, 0.25f });
    f.view.setSoloedTrack (2); // kick soloed
    // rows by name: Bass, kick, vox; drag vox (row 2) to the top
    f.view.trackArea.onRowMoved (2, 0);
    // The move itself switches the sort to custom and enables its segment. Before a drag there is
    // no such order to show, which is why the request above was refused.
    EXPECT_EQ (f.view.getTrackSort(), KesTrackSort::custom);
    EXPECT_TRUE (f.view.ruler.getSortSelector().isSegmentEnabled (2));
    EXPECT_EQ (f.view.getDisplayOrder(), (std::vector<int>{ 0, 1, 2 }));
    EXPECT_EQ (f.view.trackArea.trackName (0), "vox");
    EXPECT_TRUE (f.view.trackArea.getRow (0)->isMuted());
    EXPECT_FLOAT_EQ (f.view.trackArea.getRow (0)->getVolume(), 0.5f);
    EXPECT_TRUE (f.view.trackArea.getRow (2)->isSoloed());
    EXPECT_FLOAT_EQ (f.view.trackArea.getRow (2)->getVolume(), 0.25f);
    EXPECT_TRUE (sorts.empty()); // a custom order lives only in the view

    // a volume gesture on the kick's row reports the kick's track index
    kestro::test::TestWindow window (f.view);
    auto& kickVolume = f.view.trackArea.getRow (2)->volume;
    window.press (kickVolume, { 35, 8 });
    window.release (kickVolume, { 35, 8 });
    ASSERT_EQ (volumes.size(), 1u);
    // Row and track number are both 2 here, because the drag has put the rows into track order.
    EXPECT_EQ (volumes[0].first, 2);
    EXPECT_FLOAT_EQ (f.view.getVolumes()[2], 0.5f);

    f.view.clearTrackOrder();
    EXPECT_EQ (f.view.getTrackSort(), KesTrackSort::byName);
    EXPECT_FALSE (f.view.ruler.getSortSelector().isSegmentEnabled (2));
}
} // namespace

namespace
{
TEST (KesArrangeView, RoleBarsComeFromTheTracksAboveTheThreshold)
{
    KesArrangeView view;
    view.setSize (1440, 900);
    view.setSections ({ { "A", 1, 3 }, { "B", 3, 5 } });
    KesTrackArea::Track bass, vox;
    bass.name = "bass";
    bass.role = Role::Bass;
    bass.barLevels = { 0.5f, 0.1f, 0.3f, 0.25f };
    vox.name = "vox";
    vox.role = Role::Vocal;
    vox.sectionLevels = { 0.0f, 0.9f }; // no bar levels: section by section
    view.setTracks ({ bass, vox });
    // Levels are compared strictly. The bass at 0.5, 0.1, 0.3, 0.25 counts in bars 1 and 3 only.
    // The vocal has one level per section, so its 0.9 for B covers bars 3 and 4.
    view.deriveRoleBarsFromTracks (0.25f);
    view.energy.setMode (2, juce::dontSendNotification);
    const int bassBit = 1 << 3, voxBit = 1 << 5;
    EXPECT_EQ (view.energy.maskAt (1), bassBit);
    EXPECT_EQ (view.energy.maskAt (2), 0);
    EXPECT_EQ (view.energy.maskAt (3), bassBit | voxBit);
    EXPECT_EQ (view.energy.maskAt (4), voxBit); // 0.25 is not above the threshold
}

TEST (KesArrangeView, ThePlayheadShowsTimeBarAndSectionInTheTransport)
{
    ViewFixture f;
    f.view.setPlayheadBar (17.5);
    // The dot is not ASCII, so the literal has to go through fromUTF8. Bar 17.5 is half way
    // through the bar, which is beat 3.
    EXPECT_EQ (f.view.transport.barText(), juce::String::fromUTF8 ("bar 17.3 \xc2\xb7 Drop"));
    f.view.setPlayheadBar (70.0); // past the sections: no section
    EXPECT_EQ (f.view.transport.barText(), "bar 70.1");
}
} // namespace
