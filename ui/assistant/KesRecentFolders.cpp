/*
 * Shows a captioned list of folder rows and turns clicks into load or forget callbacks. The
 * component's height decides how many rows exist: rowBounds, crossBounds, rowAt and paint all go
 * by shownRows, so drawing and hit testing agree. Mouse moves set the hovered row and the cross
 * flag together, and paint reads both. A click passes a row index to the owner and leaves the
 * entries alone; a changed list has to come back through setEntries.
 */
#include "ui/assistant/KesRecentFolders.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr int kCrossSize = 20;
constexpr int kCrossRightInset = 24;
// Measured from the component's top: 19 px of header plus half of the 10 px that a 30 px row
// leaves around the cross.
constexpr int kCrossTop = 24; // centred in a row below the header
constexpr int kCrossRoom = 28;
constexpr int kDetailMargin = 8;
constexpr int kNameLeft = 4;
constexpr int kNameGap = 12;
constexpr int kMinNoteRoom = 60;
constexpr int kNoteGap = 10;

juce::String defaultTooltip()
{
    return TRANS ("Choose a recently used folder to load it again");
}
} // namespace

KesRecentFolders::KesRecentFolders()
{
    setTooltip (defaultTooltip());
}

KesRecentFolders::~KesRecentFolders() = default;

// Three rows need 30 * 3 + 19 = 109 px, and countThatFits gives 3 back for that height. The
// kMaxRows cap is applied there, not here.
int KesRecentFolders::heightForCount (int n)
{
    return n <= 0 ? 0 : kRowHeight * n + kHeaderHeight;
}

int KesRecentFolders::countThatFits (int height, int n)
{
    // The first row needs 19 + 30 = 49 px.
    if (height <= 48 || n <= 0)
        return 0;
    return std::min ({ n, (height - kHeaderHeight) / kRowHeight, kMaxRows });
}

void KesRecentFolders::setEntries (std::vector<Entry> newEntries)
{
    entries = std::move (newEntries);
    // The old index may lie past the end of the new list, so the hover is dropped until the next
    // mouse move.
    hovered = -1;
    crossHovered = false;
    setTooltip (defaultTooltip());
    repaint();
}

juce::Rectangle<int> KesRecentFolders::rowBounds (int row) const
{
    if (row < 0 || row >= shownRows())
        return {};
    return { 0, kHeaderHeight + kRowHeight * row, getWidth(), kRowHeight };
}

juce::Rectangle<int> KesRecentFolders::crossBounds (int row) const
{
    if (row < 0 || row >= shownRows() || getWidth() <= 0)
        return {};
    return { getWidth() - kCrossRightInset, kRowHeight * row + kCrossTop, kCrossSize, kCrossSize };
}

int KesRecentFolders::rowAt (juce::Point<int> p) const
{
    // Has to come before the division, which rounds toward zero: y = 18 would give -1 / 30 = 0 and
    // hit row 0.
    if (p.y < kHeaderHeight || p.x < 0 || p.x >= getWidth())
        return -1;
    const int row = (p.y - kHeaderHeight) / kRowHeight;
    return row < shownRows() ? row : -1;
}

void KesRecentFolders::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    const bool onCross = row >= 0 && crossBounds (row).contains (e.getPosition());
    // Moves within the same target need no new tooltip or repaint.
    if (row == hovered && onCross == crossHovered)
        return;
    hovered = row;
    crossHovered = onCross;
    // The cross is tested before availability, so an unavailable folder can still be removed;
    // mouseUp keeps the same order.
    if (onCross)
        setTooltip (TRANS ("Remove this folder from the recently used list"));
    else if (row >= 0 && entries[static_cast<size_t> (row)].available)
        setTooltip (TRANS ("Load this folder again without opening the file chooser"));
    else if (row >= 0)
        setTooltip (TRANS ("This folder is unavailable until its drive is connected"));
    else
        setTooltip (defaultTooltip());
    repaint();
}

void KesRecentFolders::mouseExit (const juce::MouseEvent&)
{
    if (hovered < 0 && ! crossHovered)
        return;
    hovered = -1;
    crossHovered = false;
    setTooltip (defaultTooltip());
    repaint();
}

void KesRecentFolders::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    // The result is -1 or below shownRows, which does not exceed the entry count, so it can index
    // entries.
    const int row = rowAt (e.getPosition());
    if (row < 0)
        return;
    if (crossBounds (row).contains (e.getPosition()))
    {
        // Nothing here reads the entries after a callback, so the handler may call setEntries.
        if (onFolderForgotten)
            onFolderForgotten (row);
    }
    else if (entries[static_cast<size_t> (row)].available && onFolderChosen)
        onFolderChosen (row);
}

void KesRecentFolders::paint (juce::Graphics& g)
{
    if (entries.empty())
        return;
    const int w = getWidth();
    const auto captionFont = kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
    const auto caption = kesUpper (TRANS ("Recently used"));
    const int captionWidth = static_cast<int> (std::ceil (captionFont.getStringWidthFloat (caption)));
    g.setFont (captionFont);
    g.setColour (juce::Colour (kesPalette::muted));
    kesDrawText (g, caption, 0, 0, std::min (captionWidth, w), kHeaderHeight, juce::Justification::centredLeft, false);
    // At 61 px beside the caption, the note gets 51 after its 10 px gap.
    if (w - captionWidth > kMinNoteRoom)
    {
        g.setFont (kesFont (10.0f, juce::Font::plain));
        g.setColour (juce::Colour (kesPalette::dimGlyph));
        kesDrawText (g, TRANS ("Loads the same folder again without choosing it."), captionWidth + kNoteGap, (kHeaderHeight - 13) / 2,
                     w - captionWidth - kNoteGap, 13, juce::Justification::centredLeft, true);
    }

    const auto detailFont = kesFont (11.0f, juce::Font::plain);
    const auto nameFont = kesFont (12.0f, juce::Font::plain);
    for (int i = 0; i < shownRows(); ++i)
    {
        const auto& entry = entries[static_cast<size_t> (i)];
        const auto row = rowBounds (i);
        const bool isHovered = i == hovered;
        if (isHovered)
        {
            g.setColour (juce::Colour (kesPalette::pressedFill));
            g.fillRect (row);
        }
        if (i > 0)
        {
            // Drawn after the hover fill, which would otherwise cover it.
            g.setColour (juce::Colour (0xff23262c));
            g.fillRect (row.getX(), row.getY(), row.getWidth(), 1);
        }
        // The detail is fitted first and the name gets the rest. At 300 px with an 80 px detail,
        // detailRight is 264, the detail spans 184 to 264 and the name 4 to 172. Room for the
        // cross is kept on rows without hover too, so the texts do not shift when it appears.
        const int detailRight = w - kCrossRoom - kDetailMargin;
        const int detailWidth = std::min (static_cast<int> (std::ceil (detailFont.getStringWidthFloat (entry.detail))), std::max (detailRight - kNameLeft, 0));
        g.setFont (detailFont);
        g.setColour (juce::Colour (entry.available ? kesPalette::muted : kesPalette::dimGlyph));
        kesDrawText (g, entry.detail, detailRight - detailWidth, row.getY(), detailWidth, kRowHeight, juce::Justification::centredRight, true);

        juce::uint32 nameColour = kesPalette::text;
        if (! entry.available)
            nameColour = kesPalette::dimGlyph;
        else if (isHovered)
            nameColour = kesPalette::accentHover;
        g.setFont (nameFont);
        g.setColour (juce::Colour (nameColour));
        kesDrawText (g, entry.name, kNameLeft, row.getY(), std::max (detailRight - detailWidth - kNameGap - kNameLeft, 0), kRowHeight, juce::Justification::centredLeft, true);

        if (isHovered)
        {
            const auto cross = crossBounds (i);
            if (crossHovered)
            {
                g.setColour (juce::Colour (kesPalette::field));
                g.fillRoundedRectangle (cross.toFloat(), 3.0f);
            }
            g.setColour (juce::Colour (crossHovered ? kesPalette::text : kesPalette::dimGlyph));
            const auto c = cross.toFloat().reduced (6.0f);
            g.drawLine (c.getX(), c.getY(), c.getRight(), c.getBottom(), 1.5f);
            g.drawLine (c.getRight(), c.getY(), c.getX(), c.getBottom(), 1.5f);
        }
    }
}
