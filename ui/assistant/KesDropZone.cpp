/*
 * Draws a dashed import target, accepts files and folders dropped on it, and hands clicks and
 * accepted paths to two callbacks. Acceptance is decided by takesPath with the zone's extension
 * list: one matching path makes a drag welcome, and a drop is filtered down to the paths that
 * match. Mouse and drag events set two flags that paint reads for the highlight. The width and the
 * list from setWays choose between two lines of text and rows with pictograms; getPreferredHeight
 * makes the same choice, so its figures and the paint routines have to change together.
 */
#include "ui/assistant/KesDropZone.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr float kCorner = 8.0f;
constexpr float kHoverBrighten = 0.03f;
constexpr float kDraggedAlpha = 0.28f;
constexpr int kTextInset = 26;
constexpr int kWayInset = 14;
constexpr int kPictogramWidth = 115;

int ceilHeight (const juce::Font& f)
{
    return static_cast<int> (std::ceil (f.getHeight()));
}

// One row of nine flags: a 5-px block every 6 px for each '#'.
void flagRow (juce::Graphics& g, const char* flags, int x0, int y, int height)
{
    // The string needs at least nine characters, since the loop does not look for the terminator.
    // The last block starts at 6 * 8 = 48 and is 5 px wide, so a full row spans 53 px.
    for (int i = 0; i < 9; ++i)
        if (flags[i] == '#')
            g.fillRect (x0 + 6 * i, y, 5, height);
}

constexpr const char* kRowA = ".#######.";
constexpr const char* kRowB = "..#####..";
constexpr const char* kRowC = "...##.##.";
constexpr const char* kRowD = "....##...";
constexpr const char* kRowV1 = ".#####.#.";
constexpr const char* kRowV2 = "..##.####";
constexpr const char* kRowV3 = "##.###.#.";
} // namespace

// Everything is placed from the left edge and the vertical centre; the area's width is not read,
// so a narrower one does not shrink the picture. The input takes up to 53 px, the arrow lies at 54
// to 60, and the output runs from 62 to 115. The tallest pictures reach from c - 9 to c + 9, 18
// px, which fits the 20 px minimum of wayRowHeight.
void drawWayPictogram (juce::Graphics& g, KesWay way, juce::Rectangle<int> area, float alpha)
{
    const auto input = juce::Colour (0xff454b56).withMultipliedAlpha (alpha);
    const auto output = juce::Colour (0xffa8adb5).withMultipliedAlpha (alpha);
    const auto accent = juce::Colour (kesPalette::accent).withMultipliedAlpha (alpha);
    const auto arrow = juce::Colour (kesPalette::dimGlyph).withMultipliedAlpha (alpha);
    const int x = area.getX();
    const int c = area.getY() + area.getHeight() / 2;
    const int o = x + 62;

    juce::Path tip;
    tip.addTriangle (static_cast<float> (x + 54), static_cast<float> (c - 4), static_cast<float> (x + 60), static_cast<float> (c),
                     static_cast<float> (x + 54), static_cast<float> (c + 4));
    g.setColour (arrow);
    g.fillPath (tip);

    // Loops and session end in the same picture. The lambda sets its own colours and leaves the
    // accent colour selected.
    const auto loopsOutput = [&]
    {
        g.setColour (output);
        flagRow (g, kRowA, o, c - 9, 3);
        flagRow (g, kRowB, o, c - 4, 3);
        flagRow (g, kRowC, o, c + 1, 3);
        g.setColour (accent);
        flagRow (g, kRowD, o, c + 6, 3);
    };

    switch (way)
    {
        case KesWay::fullMix:
            g.setColour (input);
            g.fillRect (x, c - 8, 38, 16);
            g.setColour (output);
            g.fillRect (o, c - 8, 10, 16);
            g.fillRect (x + 73, c - 8, 8, 16);
            g.setColour (accent);
            g.fillRect (x + 82, c - 8, 14, 16);
            g.setColour (output);
            g.fillRect (x + 97, c - 8, 7, 16);
            g.fillRect (x + 105, c - 8, 10, 16);
            break;
        case KesWay::loops:
            g.setColour (input);
            for (const int dy : { -9, -4, 1, 6 })
                g.fillRect (x, c + dy, 19, 3);
            loopsOutput();
            break;
        case KesWay::session:
            g.setColour (input);
            g.fillRect (x, c - 9, 25, 3);
            g.fillRect (x + 4, c - 3, 19, 3);
            g.fillRect (x + 8, c + 3, 13, 3);
            loopsOutput();
            break;
        case KesWay::stems:
            g.setColour (input);
            flagRow (g, kRowA, x, c - 9, 3);
            flagRow (g, kRowB, x, c - 4, 3);
            flagRow (g, kRowC, x, c + 1, 3);
            flagRow (g, kRowD, x, c + 6, 3);
            g.setColour (output);
            flagRow (g, kRowV1, o, c - 9, 4);
            g.setColour (accent);
            flagRow (g, kRowV2, o, c - 2, 4);
            g.setColour (output);
            flagRow (g, kRowV3, o, c + 5, 4);
            break;
        default:
            break;
    }
}

KesDropZone::KesDropZone (juce::String headText, juce::String subText)
    : head (std::move (headText))
    , sub (std::move (subText))
    , extensions (defaultExtensions())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (TRANS ("Drop a stem folder or supported audio files; click to browse"));
}

KesDropZone::~KesDropZone() = default;

juce::StringArray KesDropZone::defaultExtensions()
{
    return { ".wav", ".flac", ".aiff", ".aif", ".mp3", ".lcsession" };
}

// Entries are compared as plain endings, so they need their dot: "wav" would also match a file
// named "mywav". An empty list accepts nothing.
void KesDropZone::setAcceptedExtensions (juce::StringArray newExtensions)
{
    extensions = std::move (newExtensions);
}

// The preferred height depends on the number of lines, so the parent is told to lay out again even
// though its own size is unchanged. The new lines are stored first, because a layout that asks
// getPreferredHeight must see them.
void KesDropZone::setWays (std::vector<WayLine> lines, juce::String newHint)
{
    ways = std::move (lines);
    hint = std::move (newHint);
    if (auto* parent = getParentComponent())
        parent->resized();
    repaint();
}

bool KesDropZone::takesPath (const juce::String& path, const juce::StringArray& exts)
{
    if (path.isEmpty())
        return false;
    const juce::File file (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File::getCurrentWorkingDirectory().getChildFile (path));
    // For a directory only its contents count, so a folder named "Take.wav" without a matching
    // file is refused.
    if (file.isDirectory())
    {
        // Files directly in the folder, hidden ones included. Extensions match regardless of case, as the
        // loader's folder scan does, so a folder of "Kick.WAV" is taken on a case-sensitive file system too.
        for (const auto& entry : juce::RangedDirectoryIterator (file, false, "*", juce::File::findFiles))
            for (const auto& e : exts)
                if (e.isNotEmpty() && entry.getFile().getFileName().endsWithIgnoreCase (e))
                    return true;
        return false;
    }
    // Only the text of the path is tested here, so a file that does not exist passes too. Empty
    // entries are skipped because every string ends with the empty string, and one such entry
    // would accept everything.
    for (const auto& e : exts)
        if (e.isNotEmpty() && path.endsWithIgnoreCase (e))
            return true;
    return false;
}

bool KesDropZone::showsWays (int width) const
{
    return width >= kWaysMinWidth && ! ways.empty();
}

int KesDropZone::wayRowHeight() const
{
    return std::max ({ 20, ceilHeight (wayHeadFont()), ceilHeight (wayResultFont()) });
}

// Each result is the block drawn by the matching paint routine plus a margin. The two lines use 3
// of the 55 px between them, leaving 26 above and 26 below; the ways use 4 of the 24 px, leaving
// 10 above and 10 below.
int KesDropZone::getPreferredHeight (int width) const
{
    if (! showsWays (width))
        return ceilHeight (headFont()) + ceilHeight (subFont()) + 55;
    return ceilHeight (wayHintFont()) + (wayRowHeight() + 4) * static_cast<int> (ways.size()) + 24;
}

juce::Font KesDropZone::headFont()
{
    return kesFont (15.0f, juce::Font::plain);
}
juce::Font KesDropZone::subFont()
{
    return kesFont (12.0f, juce::Font::plain);
}
juce::Font KesDropZone::wayHeadFont()
{
    return kesFont (11.0f, juce::Font::bold);
}
juce::Font KesDropZone::wayResultFont()
{
    return kesFont (10.0f, juce::Font::plain);
}
juce::Font KesDropZone::wayHintFont()
{
    return kesFont (13.0f, juce::Font::bold);
}

juce::String KesDropZone::wayResultText (const WayLine& line)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")) + " " + line.result;
}

bool KesDropZone::isInterestedInFileDrag (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (takes (p))
            return true;
    return false;
}

void KesDropZone::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void KesDropZone::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

// JUCE may not call fileDragExit after a drop, so the highlight is cleared here, ahead of the
// early return for a zone without a handler. Dropping "a.wav" and "b.txt" with the default
// extensions hands on only "a.wav".
void KesDropZone::filesDropped (const juce::StringArray& paths, int, int)
{
    dragOver = false;
    repaint();
    if (! onFilesDropped)
        return;
    juce::StringArray kept;
    for (const auto& p : paths)
        if (takes (p))
            kept.add (p);
    if (! kept.isEmpty())
        onFilesDropped (kept);
}

void KesDropZone::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void KesDropZone::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// JUCE sends the release to the component where the press began, even when the pointer has left
// it, so the bounds check lets a user back out of a click by moving away.
void KesDropZone::mouseUp (const juce::MouseEvent& e)
{
    if (onClicked && getLocalBounds().contains (e.getPosition()))
        onClicked();
}

void KesDropZone::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    const bool lit = hovered || dragOver;
    auto background = juce::Colour (kesPalette::field);
    if (lit)
        background = background.brighter (kHoverBrighten);
    g.setColour (background);
    g.fillRoundedRectangle (box, kCorner);

    juce::Path outline;
    outline.addRoundedRectangle (box, kCorner);
    juce::Path dashed;
    const float dashes[] = { 5.0f, 4.0f };
    // The dashes, 5 px on and 4 px off, come back as closed shapes, which is why the result is
    // filled and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (juce::Colour (lit ? kesPalette::accentLine : kesPalette::hoverLine));
    g.fillPath (dashed);

    if (showsWays (getWidth()))
        paintWays (g);
    else
        paintTwoLines (g);
}

void KesDropZone::paintTwoLines (juce::Graphics& g)
{
    const int headHeight = ceilHeight (headFont());
    const int subHeight = ceilHeight (subFont());
    const int block = headHeight + subHeight + 3;
    const int top = getHeight() / 2 - block / 2;
    const int width = std::max (getWidth() - 2 * kTextInset, 0);
    g.setFont (headFont());
    g.setColour (juce::Colour (kesPalette::text));
    kesDrawText (g, head, kTextInset, top, width, headHeight, juce::Justification::centred, true);
    g.setFont (subFont());
    g.setColour (juce::Colour (kesPalette::muted));
    kesDrawText (g, sub, kTextInset, top + headHeight + 3, width, subHeight, juce::Justification::centred, true);
}

void KesDropZone::paintWays (juce::Graphics& g)
{
    // During a drag the rows fade while the hint keeps its full colour and stands out.
    const float a = dragOver ? kDraggedAlpha : 1.0f;
    const int r = wayRowHeight();
    const int n = static_cast<int> (ways.size());
    const int t = ceilHeight (wayHintFont());
    const int block = (r + 4) * n + t + 4;
    const int top = getHeight() / 2 - block / 2;
    const int left = kWayInset;
    const int right = getWidth() - kWayInset;

    for (int i = 0; i < n; ++i)
    {
        const auto& line = ways[static_cast<size_t> (i)];
        const int y = top + i * (r + 4);
        int x = left;
        // From the 480 px minimum upwards the picture gets its full 115 px. Text then starts at 14
        // + 115 + 15 = 144, and the right inset of 14 completes the 158 px that wayTextWidth
        // subtracts.
        const int pictogram = std::min (std::max (right - x, 0), kPictogramWidth);
        drawWayPictogram (g, line.way, { x, y, pictogram, r }, a);
        x += pictogram;
        x += std::min (15, std::max (right - x, 0));
        const int headWidth = std::min (static_cast<int> (std::ceil (wayHeadFont().getStringWidthFloat (line.head))) + 6, std::max (right - x, 0));
        g.setFont (wayHeadFont());
        g.setColour (juce::Colour (kesPalette::text).withMultipliedAlpha (a));
        kesDrawText (g, line.head, x, y, headWidth, r, juce::Justification::centredLeft, false);
        x += headWidth;
        g.setFont (wayResultFont());
        g.setColour (juce::Colour (kesPalette::muted).withMultipliedAlpha (a));
        kesDrawText (g, wayResultText (line), x, y, std::max (right - x, 0), r, juce::Justification::centredLeft, true);
    }
    // The last row has no gap below it: its 4 px are taken back and 8 px put before the hint, so
    // the hint ends exactly at top + block.
    const int hintTop = top + n * (r + 4) - 4 + 8;
    g.setFont (wayHintFont());
    g.setColour (juce::Colour (kesPalette::text));
    kesDrawText (g, hint, left, hintTop, std::max (right - left, 0), t, juce::Justification::centred, false);
}
