/*
 * Checks a column of example tiles: where each tile and its cancel button lie, what a click or key
 * does in each state, and which tooltip shows. One rule runs through the tests: while a tile is
 * downloading, the others do nothing and the only action left is to cancel. Tiles are built from a
 * list of states, and the two callbacks write tile indexes into a log that the click and key tests
 * compare.
 */
#include "ui/assistant/KesExampleTiles.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using State = KesExampleTiles::State;
using Action = KesExampleTiles::Action;

// The order of the states gives the tile indexes used in the tests. All other fields are the same
// for each tile, so differences in behaviour come from the state alone.
std::vector<KesExampleTiles::Tile> tilesIn (std::initializer_list<State> states)
{
    std::vector<KesExampleTiles::Tile> out;
    for (const auto s : states)
        out.push_back ({ "Song", "line", "Load these 4 files", "12 MB", s, KesExampleTiles::Icon::stems, 0.4 });
    return out;
}

struct Log
{
    std::vector<int> chosen, cancelled;
};

// The callbacks keep a reference to the log, so it must still exist whenever the tiles can fire.
void wire (KesExampleTiles& tiles, Log& log)
{
    tiles.onExampleChosen = [&log] (int i)
    { log.chosen.push_back (i); };
    tiles.onCancelDownload = [&log] (int i)
    { log.cancelled.push_back (i); };
}

TEST (KesExampleTiles, GeometryAndHitTests)
{
    KesExampleTiles tiles;
    tiles.setSize (300, 200);
    tiles.setTiles (tilesIn ({ State::notDownloaded, State::downloading, State::onDisk }));
    // The numbers fit tiles 44 high with gaps of 6: 3 * 44 + 2 * 6 = 144. Tile 1 then covers y 50
    // to 93 and tile 2 covers 100 to 143.
    EXPECT_EQ (KesExampleTiles::heightForCount (3), 144);
    EXPECT_EQ (KesExampleTiles::heightForCount (0), 0);
    EXPECT_EQ (tiles.tileAt ({ 10, 46 }), -1); // between tiles 0 and 1
    EXPECT_EQ (tiles.tileAt ({ 10, 50 }), 1);
    EXPECT_EQ (tiles.tileAt ({ 10, 143 }), 2);
    EXPECT_EQ (tiles.tileAt ({ 10, 160 }), -1);
    EXPECT_EQ (tiles.tileAt ({ 10, -1 }), -1);
    // The button is centred in its tile: 50 + (44 - 20) / 2 = 62. Its right edge, 269 + 20 = 289,
    // stays 11 pixels inside the width of 300. A tile that is not downloading has an empty area.
    EXPECT_EQ (tiles.cancelBounds (1), juce::Rectangle<int> (269, 62, 20, 20));
    EXPECT_TRUE (tiles.cancelBounds (0).isEmpty());
}

TEST (KesExampleTiles, ActionsFollowTheStatesAndTheBusyRule)
{
    // The two connection states differ: a lost connection resumes, while having had no connection
    // starts a download.
    const std::pair<State, Action> idle[] = {
        { State::notDownloaded, Action::download },
        { State::paused, Action::resume },
        { State::connectionLost, Action::resume },
        { State::noConnection, Action::download },
        { State::onDisk, Action::load },
        { State::unavailable, Action::none },
    };
    for (const auto& [state, action] : idle)
    {
        KesExampleTiles tiles;
        tiles.setTiles (tilesIn ({ state }));
        EXPECT_EQ (tiles.actionAt (0), action) << static_cast<int> (state);
        EXPECT_FALSE (KesExampleTiles::looksDisabled (state, false));
        EXPECT_EQ (KesExampleTiles::looksDisabled (state, true), state != State::downloading);
    }

    // One downloading tile blocks its neighbours, even the one already on disk. Index 3 is past
    // the end and gives no action instead of failing.
    KesExampleTiles busy;
    busy.setTiles (tilesIn ({ State::notDownloaded, State::downloading, State::onDisk }));
    EXPECT_TRUE (busy.isBusy());
    EXPECT_EQ (busy.actionAt (0), Action::none);
    EXPECT_EQ (busy.actionAt (1), Action::cancel);
    EXPECT_EQ (busy.actionAt (2), Action::none);
    EXPECT_EQ (busy.actionAt (3), Action::none);
    EXPECT_TRUE (KesExampleTiles::looksDisabled (State::onDisk, true));
}

TEST (KesExampleTiles, ClicksActUnderTheBusyRule)
{
    KesExampleTiles tiles;
    tiles.setSize (300, 94);
    tiles.setTiles (tilesIn ({ State::notDownloaded, State::downloading }));
    Log log;
    wire (tiles, log);
    kestro::test::TestWindow window (tiles);
    window.click (tiles, { 100, 20 }); // the idle tile does nothing while another downloads
    EXPECT_TRUE (log.chosen.empty());
    EXPECT_TRUE (log.cancelled.empty());
    window.click (tiles, { 60, 70 }); // anywhere on the downloading tile cancels
    EXPECT_EQ (log.cancelled, std::vector<int>{ 1 });
    // A click also moves the keyboard focus to the tile it hits.
    EXPECT_EQ (tiles.getFocusedTile(), 1);

    // Once no tile is downloading, the same point means load, and the index goes to the chosen
    // callback.
    tiles.setTiles (tilesIn ({ State::notDownloaded, State::onDisk }));
    window.click (tiles, { 60, 70 });
    EXPECT_EQ (log.chosen, std::vector<int>{ 1 });
}

TEST (KesExampleTiles, HoverSetsTheTooltipOfTheTileUnderThePointer)
{
    KesExampleTiles tiles;
    tiles.setSize (300, 144);
    tiles.setTiles (tilesIn ({ State::notDownloaded, State::downloading, State::unavailable }));
    kestro::test::TestWindow window (tiles);
    window.move (tiles, { 100, 20 });
    EXPECT_EQ (tiles.getHoveredTile(), 0);
    // The tooltip follows the busy rule too: this tile could be downloaded, were it not for the
    // download in tile 1.
    EXPECT_EQ (tiles.getTooltip(), "This example cannot be opened in its current state");
    // The centre of tile 1's cancel button: 269 + 10 and 62 + 10.
    window.move (tiles, { 279, 72 });
    EXPECT_TRUE (tiles.isCancelHovered());
    EXPECT_EQ (tiles.getTooltip(), "Cancel this download. The Escape key does the same");
    window.move (tiles, { 100, 47 });
    EXPECT_EQ (tiles.getHoveredTile(), -1);
    EXPECT_EQ (tiles.getTooltip(), "Choose an example to download or load its audio");
    tiles.setTiles (tilesIn ({ State::onDisk }));
    window.move (tiles, { 100, 20 });
    EXPECT_EQ (tiles.getTooltip(), "Load this downloaded example into the assistant");
}

TEST (KesExampleTiles, KeysMoveTheFocusActAndCancel)
{
    // The result tells whether the key was used. JUCE offers an unused key to the parent
    // component, so false matters as much as the action itself.
    const auto press = [] (KesExampleTiles& t, int code, juce::ModifierKeys mods = {})
    { return t.keyPressed (juce::KeyPress (code, mods, 0)); };

    KesExampleTiles tiles;
    Log log;
    wire (tiles, log);
    EXPECT_FALSE (press (tiles, juce::KeyPress::downKey)); // no tiles: nothing used
    tiles.setTiles (tilesIn ({ State::unavailable, State::notDownloaded, State::onDisk }));
    EXPECT_FALSE (press (tiles, juce::KeyPress::returnKey)); // nothing focused
    // With no focus yet, Up starts at the last tile, while Down starts at the first, as the second
    // set of tiles shows.
    EXPECT_TRUE (press (tiles, juce::KeyPress::upKey));
    EXPECT_EQ (tiles.getFocusedTile(), 2);
    EXPECT_TRUE (press (tiles, juce::KeyPress::downKey)); // stays on the last
    EXPECT_EQ (tiles.getFocusedTile(), 2);
    EXPECT_TRUE (press (tiles, juce::KeyPress::spaceKey));
    EXPECT_EQ (log.chosen, std::vector<int>{ 2 });
    // Arrow keys with a modifier are left for others to handle.
    EXPECT_FALSE (press (tiles, juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
    tiles.setTiles (tilesIn ({ State::unavailable, State::notDownloaded }));
    EXPECT_EQ (tiles.getFocusedTile(), 1); // past the end: the last
    tiles.setTiles (tilesIn ({ State::unavailable }));
    EXPECT_TRUE (press (tiles, juce::KeyPress::returnKey)); // unavailable: used, but nothing fires
    EXPECT_EQ (log.chosen.size(), 1u);
    EXPECT_FALSE (press (tiles, juce::KeyPress::escapeKey)); // nothing downloads

    KesExampleTiles fresh;
    fresh.setTiles (tilesIn ({ State::notDownloaded, State::downloading }));
    wire (fresh, log);
    EXPECT_TRUE (press (fresh, juce::KeyPress::downKey));
    EXPECT_EQ (fresh.getFocusedTile(), 0);
    EXPECT_TRUE (press (fresh, juce::KeyPress::returnKey)); // busy: the focused idle tile does nothing
    // Escape cancels the downloading tile 1 although the focus is on tile 0.
    EXPECT_TRUE (press (fresh, juce::KeyPress::escapeKey));
    EXPECT_EQ (log.cancelled, std::vector<int>{ 1 });
    // The log is shared with the first set of tiles, so the single entry is still the earlier
    // press of Space.
    EXPECT_EQ (log.chosen.size(), 1u);
}
} // namespace
