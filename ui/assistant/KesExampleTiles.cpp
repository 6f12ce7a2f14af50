/*
 * Paints a column of example tiles and turns clicks and keys into two callbacks, one to download,
 * resume or load an example and one to cancel a download. The tiles arrive as a whole through
 * setTiles, and what a click does is worked out from their states at that moment. While one tile
 * is downloading, the others look disabled and do nothing. Mouse and keyboard both end in trigger,
 * apart from Escape, which cancels directly. The hovered and focused tiles are kept as indexes,
 * with -1 for none, and setTiles keeps both in range.
 */
#include "ui/assistant/KesExampleTiles.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr int kCancelSize = 20;
constexpr int kCancelRightInset = 31;
constexpr int kCancelTop = 12;
constexpr float kCorner = 6.0f;
constexpr int kIconBox = 24;
constexpr int kIconLeft = 12;
constexpr int kTextLeft = 46;
constexpr int kRightInset = 12;

using State = KesExampleTiles::State;

juce::String outsideTooltip()
{
    return TRANS ("Choose an example to download or load its audio");
}

juce::String unavailableTooltip()
{
    return TRANS ("This example cannot be opened in its current state");
}

juce::String tooltipFor (State s)
{
    switch (s)
    {
        case State::downloading:
            return TRANS ("Cancel this download. The Escape key does the same");
        case State::paused:
        case State::connectionLost:
            return TRANS ("Continue downloading this example from its saved progress");
        case State::onDisk:
            return TRANS ("Load this downloaded example into the assistant");
        case State::unavailable:
            return unavailableTooltip();
        case State::notDownloaded:
        case State::noConnection:
        default:
            return TRANS ("Download this example and prepare it for loading");
    }
}

bool lostState (State s)
{
    return s == State::connectionLost || s == State::noConnection;
}

// Small pictures of the three kinds of example: stems, loops and one full track.
void paintIcon (juce::Graphics& g, KesExampleTiles::Icon icon, juce::Rectangle<float> box)
{
    // Icons are laid out on a 24 by 24 grid, and u scales one grid unit to the box; at the
    // kIconBox size of 24 it is 1.
    const float u = box.getWidth() / 24.0f;
    const auto bar = [&] (float x, float y, float w, float h)
    { g.fillRoundedRectangle (box.getX() + x * u, box.getY() + y * u, w * u, h * u, 1.0f * u); };
    switch (icon)
    {
        case KesExampleTiles::Icon::loops:
        {
            bar (2, 5, 9, 4);
            bar (13, 5, 9, 4);
            bar (2, 15, 9, 4);
            bar (13, 15, 9, 4);
            break;
        }
        case KesExampleTiles::Icon::fullTrack:
        {
            // The outline runs left to right above the centre line and back below it with the same
            // heights, so the shape is symmetric. The nine points lie 2.5 units apart, from 2 to
            // 22.
            juce::Path wave;
            wave.startNewSubPath (box.getX() + 2 * u, box.getCentreY());
            const float heights[] = { 3, 7, 5, 10, 6, 9, 4, 7, 2 };
            for (int i = 0; i < 9; ++i)
                wave.lineTo (box.getX() + (2 + i * 2.5f) * u, box.getCentreY() - heights[i] * u);
            for (int i = 8; i >= 0; --i)
                wave.lineTo (box.getX() + (2 + i * 2.5f) * u, box.getCentreY() + heights[i] * u);
            wave.closeSubPath();
            g.fillPath (wave);
            break;
        }
        case KesExampleTiles::Icon::stems:
        default:
        {
            bar (2, 3, 20, 4);
            bar (5, 10, 17, 4);
            bar (2, 17, 14, 4);
            break;
        }
    }
}
} // namespace

KesExampleTiles::KesExampleTiles()
{
    setWantsKeyboardFocus (true);
    setTooltip (outsideTooltip());
}

KesExampleTiles::~KesExampleTiles() = default;

// Old indexes may point past the end of the new list. Focus is kept where possible: on tile 2 with
// only one new tile it moves to 0, and with an empty list it becomes -1. Hover is dropped until
// the next mouse move, since another tile may now lie under the pointer and updateTooltip uses the
// index without an upper check.
void KesExampleTiles::setTiles (std::vector<Tile> newTiles)
{
    tiles = std::move (newTiles);
    if (focused >= static_cast<int> (tiles.size()))
        focused = static_cast<int> (tiles.size()) - 1;
    hovered = -1;
    cancelHovered = false;
    setTooltip (outsideTooltip());
    repaint();
}

// Busy is not stored but read from the tiles, so a setTiles call with new states is what begins
// and ends it. With several tiles downloading, the first is the one that counts.
int KesExampleTiles::downloadingTile() const
{
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].state == State::downloading)
            return static_cast<int> (i);
    return -1;
}

bool KesExampleTiles::isBusy() const
{
    return downloadingTile() >= 0;
}

KesExampleTiles::Action KesExampleTiles::actionFor (State state)
{
    switch (state)
    {
        case State::notDownloaded:
        case State::noConnection:
            return Action::download;
        case State::downloading:
            return Action::cancel;
        case State::paused:
        case State::connectionLost:
            return Action::resume;
        case State::onDisk:
            return Action::load;
        case State::unavailable:
        default:
            return Action::none;
    }
}

// While busy, a paused tile gives true and a downloading one false. With nothing downloading the
// answer is false for every state, unavailable included, which paintTile marks with a badge
// instead.
bool KesExampleTiles::looksDisabled (State state, bool busy)
{
    if (busy || state == State::downloading)
        return state != State::downloading;
    return false;
}

// A running download overrides the tile's own state, so a tile on disk cannot be loaded until it
// ends. Indexes out of range, such as -1 for no tile, give none as well.
KesExampleTiles::Action KesExampleTiles::actionAt (int tile) const
{
    if (tile < 0 || tile >= static_cast<int> (tiles.size()))
        return Action::none;
    const int busyTile = downloadingTile();
    if (busyTile >= 0)
        return tile == busyTile ? Action::cancel : Action::none;
    return actionFor (tiles[static_cast<size_t> (tile)].state);
}

// Download, resume and load share one callback that gets only the index, so a handler that treats
// them differently has to look at the tile's state. The component is used again after the
// callback, so a handler must not delete it.
void KesExampleTiles::trigger (int tile)
{
    const auto action = actionAt (tile);
    if (action == Action::cancel)
    {
        if (onCancelDownload)
            onCancelDownload (tile);
    }
    else if (action != Action::none)
    {
        if (onExampleChosen)
            onExampleChosen (tile);
    }
    repaint();
}

// The last tile has no gap below it: three tiles take three pitches less one gap.
int KesExampleTiles::heightForCount (int n)
{
    return n <= 0 ? 0 : kTilePitch * n - (kTilePitch - kTileHeight);
}

// The result is empty for a tile that is not downloading, so a hit test on it fails.
// kCancelRightInset is measured to the left edge of the box: at a width of 300 the box spans 269
// to 289.
juce::Rectangle<int> KesExampleTiles::cancelBounds (int tile) const
{
    if (tile < 0 || tile >= static_cast<int> (tiles.size()) || tiles[static_cast<size_t> (tile)].state != State::downloading || getWidth() <= 0)
        return {};
    return { getWidth() - kCancelRightInset, kTilePitch * tile + kCancelTop, kCancelSize, kCancelSize };
}

int KesExampleTiles::tileAt (juce::Point<int> p) const
{
    // Integer division rounds towards zero, so without this check a point just above the first
    // tile would count as tile 0.
    if (p.y < 0)
        return -1;
    const int i = p.y / kTilePitch;
    if (p.y - i * kTilePitch >= kTileHeight || i >= static_cast<int> (tiles.size()))
        return -1;
    return i;
}

void KesExampleTiles::updateTooltip()
{
    if (hovered < 0)
    {
        setTooltip (outsideTooltip());
        return;
    }
    // Follows actionAt: during a download the other tiles cannot be used, whatever their own
    // state.
    const int busyTile = downloadingTile();
    if (busyTile >= 0)
        setTooltip (hovered == busyTile ? tooltipFor (State::downloading) : unavailableTooltip());
    else
        setTooltip (tooltipFor (tiles[static_cast<size_t> (hovered)].state));
}

void KesExampleTiles::mouseMove (const juce::MouseEvent& e)
{
    const int tile = tileAt (e.getPosition());
    const bool onCancel = tile >= 0 && cancelBounds (tile).contains (e.getPosition());
    if (tile == hovered && onCancel == cancelHovered)
        return;
    hovered = tile;
    cancelHovered = onCancel;
    updateTooltip();
    repaint();
}

void KesExampleTiles::mouseExit (const juce::MouseEvent&)
{
    if (hovered < 0 && ! cancelHovered)
        return;
    hovered = -1;
    cancelHovered = false;
    setTooltip (outsideTooltip());
    repaint();
}

// A press that became a drag starts nothing. A click anywhere on the downloading tile cancels, not
// just one on the cancel box, because trigger looks only at the index; hovering over the box
// changes only the painting.
void KesExampleTiles::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    const int tile = tileAt (e.getPosition());
    if (tile < 0)
        return;
    focused = tile;
    trigger (tile);
}

// Returning false lets the key travel on to the parent components. That happens for keys with
// modifiers, Return or Space without a focused tile, and Escape without a download.
bool KesExampleTiles::keyPressed (const juce::KeyPress& key)
{
    if (tiles.empty() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int last = static_cast<int> (tiles.size()) - 1;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey)
    {
        // With no focused tile yet, Down starts at the first and Up at the last. The ends do not
        // wrap: with three tiles, Down on tile 2 gives 3 and is limited back to 2.
        if (code == juce::KeyPress::downKey)
            focused = focused < 0 ? 0 : focused + 1;
        else
            focused = focused < 0 ? last : focused - 1;
        focused = juce::jlimit (0, last, focused);
        repaint();
        return true;
    }
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        if (focused < 0)
            return false;
        trigger (focused);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        const int busyTile = downloadingTile();
        if (busyTile < 0)
            return false;
        if (onCancelDownload)
            onCancelDownload (busyTile);
        repaint();
        return true;
    }
    return false;
}

void KesExampleTiles::focusGained (FocusChangeType)
{
    if (focused < 0 && ! tiles.empty())
        focused = 0;
    repaint();
}

// The focused index keeps its value and paintTile hides the ring by asking hasKeyboardFocus, so
// the same tile is marked when the focus returns.
void KesExampleTiles::focusLost (FocusChangeType)
{
    repaint();
}

void KesExampleTiles::paint (juce::Graphics& g)
{
    const bool busy = isBusy();
    for (int i = 0; i < static_cast<int> (tiles.size()); ++i)
        paintTile (g, i, busy);
}

void KesExampleTiles::paintTile (juce::Graphics& g, int index, bool busy)
{
    const auto& tile = tiles[static_cast<size_t> (index)];
    const bool disabled = looksDisabled (tile.state, busy);
    const bool isHovered = index == hovered;
    const bool isFocused = hasKeyboardFocus (false) && index == focused;
    const bool downloading = tile.state == State::downloading;
    const bool lost = lostState (tile.state);
    const juce::Rectangle<int> area (0, kTilePitch * index, getWidth(), kTileHeight);
    const auto box = area.toFloat();

    g.setColour (juce::Colour (disabled ? kesPalette::button : (isHovered ? kesPalette::pressedFill : kesPalette::panel)));
    g.fillRoundedRectangle (box, kCorner);

    // A lost connection outranks hover and focus in the outline, so focus also gets a second line
    // just inside it.
    juce::uint32 outline = kesPalette::line;
    if (lost)
        outline = kesPalette::dangerLine;
    else if (downloading || isFocused || (isHovered && ! disabled))
        outline = kesPalette::accentLine;
    g.setColour (juce::Colour (outline));
    g.drawRoundedRectangle (box.reduced (0.5f), kCorner, 1.0f);
    if (isFocused)
    {
        g.setColour (juce::Colour (kesPalette::accent));
        g.drawRoundedRectangle (box.reduced (1.5f), kCorner - 1.0f, 1.0f);
    }

    // Disabled comes first here, unlike in the outline: while another tile downloads, one with a
    // lost connection has a dim icon but keeps its danger outline.
    juce::uint32 iconColour = kesPalette::muted;
    if (disabled)
        iconColour = kesPalette::dimGlyph;
    else if (lost)
        iconColour = 0xffe04040;
    else if (isHovered || downloading)
        iconColour = kesPalette::accent;
    g.setColour (juce::Colour (iconColour));
    paintIcon (g, tile.icon, juce::Rectangle<int> (kIconLeft, area.getY() + (kTileHeight - kIconBox) / 2, kIconBox, kIconBox).toFloat());

    // Right-hand element: the cancel box, the "soon" badge or the size text.
    int rightEdge = getWidth() - kRightInset;
    if (downloading)
    {
        const auto cancel = cancelBounds (index);
        if (cancelHovered)
        {
            g.setColour (juce::Colour (kesPalette::field));
            g.fillRoundedRectangle (cancel.toFloat(), 3.0f);
        }
        g.setColour (juce::Colour (cancelHovered ? kesPalette::text : kesPalette::dimGlyph));
        const auto c = cancel.toFloat().reduced (6.0f);
        g.drawLine (c.getX(), c.getY(), c.getRight(), c.getBottom(), 1.5f);
        g.drawLine (c.getRight(), c.getY(), c.getX(), c.getBottom(), 1.5f);
        rightEdge = cancel.getX();
    }
    else if (tile.state == State::unavailable)
    {
        const auto font = kesFont (9.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
        const auto text = kesUpper (TRANS ("soon"));
        const int w = static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 10;
        const juce::Rectangle<int> badge (getWidth() - kRightInset - w, area.getY() + (kTileHeight - 16) / 2, w, 16);
        g.setColour (juce::Colour (0xff242210));
        g.fillRoundedRectangle (badge.toFloat(), 3.0f);
        g.setColour (juce::Colour (kesPalette::warning));
        g.setFont (font);
        kesDrawText (g, text, badge, juce::Justification::centred, false);
        rightEdge = badge.getX();
    }
    else if (tile.sizeText.isNotEmpty())
    {
        const auto font = kesFont (10.0f, juce::Font::plain);
        const int w = static_cast<int> (std::ceil (font.getStringWidthFloat (tile.sizeText)));
        const juce::Rectangle<int> size (getWidth() - kRightInset - w, area.getY(), w, kTileHeight);
        g.setFont (font);
        g.setColour (juce::Colour (tile.state == State::onDisk && ! disabled ? kesPalette::accent : kesPalette::dimGlyph));
        kesDrawText (g, tile.sizeText, size, juce::Justification::centredRight, false);
        rightEdge = size.getX();
    }

    // By now rightEdge is the left edge of whatever stands on the right. At a width of 300 a
    // downloading tile has 269 - 8 - 46 = 215 px for its text, and one with nothing there has 288
    // - 8 - 46 = 234.
    const int textWidth = std::max (rightEdge - 8 - kTextLeft, 0);
    g.setFont (kesFont (12.0f, juce::Font::plain));
    g.setColour (juce::Colour (disabled ? kesPalette::dimGlyph : kesPalette::text));
    kesDrawText (g, tile.title, kTextLeft, area.getY() + 7, textWidth, 16, juce::Justification::centredLeft, true);

    const bool showHoverLine = isHovered && ! disabled && tile.hoverLine.isNotEmpty();
    juce::uint32 lineColour = kesPalette::muted;
    if (disabled)
        lineColour = kesPalette::dimGlyph;
    else if (lost)
        lineColour = 0xffe04040;
    else if (downloading || (tile.state == State::onDisk && isHovered))
        lineColour = kesPalette::accentHover;
    g.setFont (kesFont (10.0f, juce::Font::plain));
    g.setColour (juce::Colour (lineColour));
    kesDrawText (g, showHoverLine ? tile.hoverLine : tile.line, kTextLeft, area.getY() + 23, textWidth, 14, juce::Justification::centredLeft, true);

    // This range test depends on the order in which State declares its values; moving one can add
    // or remove its progress bar.
    if (tile.state >= State::downloading && tile.state <= State::noConnection)
    {
        const int trackWidth = std::max (getWidth() - 10, 0);
        const int y = area.getBottom() - 1 - 2;
        g.setColour (juce::Colour (kesPalette::field));
        g.fillRect (5, y, trackWidth, 2);
        // Progress is limited to 0 to 1 so that the bar cannot leave its track: 0.25 at a width of
        // 210 fills 50 of 200 px.
        const int filled = juce::roundToInt (trackWidth * juce::jlimit (0.0, 1.0, tile.progress));
        g.setColour (juce::Colour (downloading ? kesPalette::accent : (tile.state == State::paused ? kesPalette::accentLine : kesPalette::dangerLine)));
        g.fillRect (5, y, filled, 2);
    }
}
