/*
 * Lays out and paints a bar that sheds detail as it narrows. resized picks a level from 0
 * (wordmark, version, centred title) through 1 (no version) to 2 and 3 (no wordmark, title beside
 * the tabs), then places the child components and stores the text areas. paint and the mouse
 * handlers work from those stored areas, so a change of text has to go through relayout before it
 * shows properly. Clicks are passed on to callbacks that the owner may leave empty.
 */
#include "ui/foundation/KesHeaderBar.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
const char* const kLogo = "KESTROVA";
constexpr int kLogoAccentLetters = 3; // the last letters are drawn in the accent
constexpr float kKerning = 0.12f;
constexpr int kLeftMargin = 14, kRightMargin = 12, kGap = 6, kAfterWordmark = 16;
constexpr int kControlHeight = 26, kTabsHeight = 30, kFolderSize = 22;
constexpr int kFolderRoom = 28; // a 6 px gap and the folder button
constexpr int kFixedWidth = 64; // right margin 12, gear 26, two gaps of 6, left margin 14
// Used twice for the narrow title: as the space set aside around it (16 before, 28 for the folder
// button, 16 after) and as the least room that must then remain.
constexpr int kNarrowTitleMinimum = 60;

juce::Font wordmarkFont()
{
    return kesFont (11.0f, juce::Font::bold).withExtraKerningFactor (kKerning);
}

juce::Font rubricFont()
{
    return kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (kKerning);
}

juce::Font titleFont()
{
    return kesFont (12.0f, juce::Font::plain);
}

// Rounds up so that a text never gets an area a fraction of a pixel too small: 57.2 becomes 58.
int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

KesHeaderBar::FolderButton::FolderButton()
    : KesIconButton ("stemFolderButton", Icon::Folder, Shape::Rounded, Tone::Plain)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void KesHeaderBar::FolderButton::clicked (const juce::ModifierKeys& mods)
{
    // Control-click counts as a right click. Such a click never falls through to onPlainClick,
    // even when onRightClick is empty.
    if (mods.isRightButtonDown() || mods.isCtrlDown())
    {
        if (onRightClick)
            onRightClick();
    }
    else if (onPlainClick)
    {
        onPlainClick();
    }
}

KesHeaderBar::KesHeaderBar()
    : tabs ({ { juce::translate ("Import Assistant"), 0 }, { juce::translate ("Arrangement View"), 1 } })
    , scale ({ "50%", "75%", "100%", "125%", "150%", "200%", "300%" })
{
    scale.showSizeGlyph = true;
    scale.setTooltip (juce::translate ("Change the size of every interface element"));
    // Index 2 is "100%"; it is set silently so that building the bar does not report a size
    // change.
    scale.setSelectedIndex (2, juce::dontSendNotification);
    // The lambdas look up the owner's callback at the time of the click, so it can be set or
    // replaced after construction.
    gear.onClick = [this]
    {
        if (onSettingsClicked)
            onSettingsClicked();
    };
    gear.setTooltip (juce::translate ("Scale, output device, log file, and how to reach me"));
    folder.onPlainClick = [this]
    {
        if (onShowStemFolder)
            onShowStemFolder();
    };
    folder.onRightClick = [this]
    {
        if (onCopyStemPath)
            onCopyStemPath();
    };
    addAndMakeVisible (tabs);
    addAndMakeVisible (scale);
    addAndMakeVisible (gear);
    applyTexts();
    // Added hidden, unlike the others: resized shows the folder button once there is a title area
    // for it to stand beside.
    addChildComponent (folder);
}

KesHeaderBar::~KesHeaderBar() = default;

void KesHeaderBar::applyTexts()
{
    tabs.setTooltip (juce::translate ("Switch between the guided steps and the arrangement"));
    if (auto* first = tabs.getTab (0))
        first->setTooltip (juce::translate ("Open the screen for loading and checking source tracks"));
    // Reads arrangeAvailable so that a change of language keeps the tooltip that matches the tab's
    // state.
    if (auto* second = tabs.getTab (1))
        second->setTooltip (arrangeAvailable ? juce::translate ("Open the screen for reviewing and rebuilding the arrangement")
                                             : juce::translate ("A finished mix has no separate tracks to rebuild - the sections step is where it ends"));
    folder.setTooltip (juce::translate ("Show the stem folder in the Finder") + "\n" + juce::translate ("Right-click copies the path"));
}

void KesHeaderBar::relabel()
{
    tabs.setTabLabels ({ juce::translate ("Import Assistant"), juce::translate ("Arrangement View") });
    applyTexts();
    // Translated labels may differ in width, so the level has to be chosen again.
    relayout();
}

void KesHeaderBar::setArrangeScreenAvailable (bool available)
{
    if (available == arrangeAvailable)
        return;
    arrangeAvailable = available;
    tabs.setSegmentEnabled (1, available);
    if (auto* second = tabs.getTab (1))
        second->setTooltip (available ? juce::translate ("Open the screen for reviewing and rebuilding the arrangement")
                                      : juce::translate ("A finished mix has no separate tracks to rebuild - the sections step is where it ends"));
}

void KesHeaderBar::setSongTitle (const juce::String& title)
{
    if (title == songTitle)
        return;
    songTitle = title;
    relayout();
}

void KesHeaderBar::setHintText (const juce::String& text)
{
    if (text == hintText)
        return;
    hintText = text;
    relayout();
}

void KesHeaderBar::setVersionText (const juce::String& text)
{
    versionText = text;
    relayout();
}

void KesHeaderBar::relayout()
{
    // Called directly because the framework calls resized only when the size changes, and here
    // only the contents did.
    resized();
    repaint();
}

int KesHeaderBar::kSongRubricWidth() const
{
    // Measured on each call, since the translated word and so its width depend on the language.
    return ceilWidth (rubricFont(), kesUpper (juce::translate ("SONG")));
}

int KesHeaderBar::titleTextWidth() const
{
    // Counts rubric, gap and title, the same parts paint takes off in turn. A rubric of 34 and a
    // title of 120 give 34 + 120 + 6 = 160.
    return songTitle.isEmpty() ? 0 : kSongRubricWidth() + ceilWidth (titleFont(), songTitle) + kGap;
}

int KesHeaderBar::titleWidth() const
{
    return songTitle.isEmpty() ? 0 : titleTextWidth() + kFolderRoom;
}

std::pair<float, float> KesHeaderBar::measureWordmark() const
{
    const juce::String logo (kLogo);
    const auto font = wordmarkFont();
    // The second value is the width without the accent letters; paint uses it as the offset at
    // which those letters start.
    return { font.getStringWidthFloat (logo), font.getStringWidthFloat (logo.dropLastCharacters (kLogoAccentLetters)) };
}

int KesHeaderBar::wordmarkWidth() const
{
    return static_cast<int> (std::ceil (measureWordmark().first));
}

int KesHeaderBar::versionWidth() const
{
    return ceilWidth (kesFont (9.0f, juce::Font::plain), versionText);
}

int KesHeaderBar::hintWidth() const
{
    return ceilWidth (kesFont (11.0f, juce::Font::plain), hintText);
}

int KesHeaderBar::widthNeededAt (int atLevel) const
{
    auto needed = scale.getPreferredWidth() + tabs.getPreferredWidth() + kFixedWidth;
    if (atLevel == 0 || atLevel == 1)
    {
        // The 24 is the 8 px that resized adds to the version area plus the 16 px after it. With
        // no version text, levels 0 and 1 need the same width.
        needed += atLevel == 0 && versionText.isNotEmpty() ? wordmarkWidth() + versionWidth() + 24 : wordmarkWidth() + kAfterWordmark;
        if (songTitle.isNotEmpty())
            needed += titleTextWidth() + 44;
    }
    // The hint takes part at every level, with 16 px on either side. The title counts only at
    // levels 0 and 1, because beside the tabs it can be shortened or left out.
    if (hintText.isNotEmpty())
        needed += hintWidth() + 32;
    return needed;
}

// Predicts where the tabs would end at a level not yet laid out; tabs.getRight() would still give
// the previous layout. The 30 is the left margin 14 plus 16, and the 38 adds the version's 8, so
// both must follow any change in resized.
int KesHeaderBar::tabsEndAt (int atLevel) const
{
    const auto pt = tabs.getPreferredWidth();
    if (atLevel == 0 && versionText.isNotEmpty())
        return pt + wordmarkWidth() + versionWidth() + 38;
    return pt + wordmarkWidth() + 30;
}

bool KesHeaderBar::titleFitsAt (int atLevel) const
{
    if ((atLevel != 0 && atLevel != 1) || songTitle.isEmpty())
        return true;
    const auto w = getWidth();
    const auto box = titleTextWidth() + kFolderRoom;
    // The title is centred in the whole bar, not in the free gap, so enough total width is not
    // sufficient: the box could still run into the tabs or the dropdown.
    const auto x = w / 2 - box / 2;
    const auto hint = hintText.isNotEmpty() ? hintWidth() + 16 : 0;
    // The 66 is right margin 12, gear 26, two gaps of 6 and 16 px of air. With a width of 1000, a
    // box of 200 and a dropdown of 70, the box spans 400 to 600; the tabs must end by 384, and box
    // plus hint must end by 864.
    return x >= tabsEndAt (atLevel) + 16 && x + box + hint <= w - scale.getPreferredWidth() - 66;
}

void KesHeaderBar::resized()
{
    const auto w = getWidth();
    // Leaves out the bottom pixel row, where paint draws the dividing line.
    const auto h = std::max (getHeight() - 1, 0);
    // Level 3 stands when nothing fits; it is laid out like level 2. The loop tries the richest
    // level first and stops at the first that passes both tests.
    level = 3;
    for (int l = 0; l < 3; ++l)
    {
        if (widthNeededAt (l) <= w && titleFitsAt (l))
        {
            level = l;
            break;
        }
    }

    // Right side: gear, then the dropdown.
    const auto gearWidth = std::min (w - std::min (w, kRightMargin), kControlHeight);
    // The inner minimum keeps this from going negative in a tiny bar: a width of 20 leaves a gear
    // 8 px wide at x = 0, and a width of 12 or less leaves none.
    const auto gearX = w - std::min (w, kRightMargin) - gearWidth;
    gear.setBounds (gearX, (h - kControlHeight) / 2, gearWidth, kControlHeight);
    const auto dropdownRight = std::max (gearX - kGap, 0);
    // When space runs out the dropdown gives way, down to zero width, rather than crossing the
    // left edge.
    const auto dropdownWidth = std::min (scale.getPreferredWidth(), dropdownRight);
    scale.setBounds (dropdownRight - dropdownWidth, (h - kControlHeight) / 2, dropdownWidth, kControlHeight);
    // The right-hand bound for the narrow title and the hint, so the dropdown has to be placed
    // before them.
    const auto limit = scale.getX() - kGap;

    // Left side: wordmark and version, then the tabs.
    versionArea = {};
    int x = 0;
    if (level <= 1)
    {
        wordmarkShown = true;
        const auto wm = wordmarkWidth();
        wordmarkArea = { kLeftMargin, 0, wm, getHeight() };
        x = kLeftMargin + wm;
        if (level == 0 && versionText.isNotEmpty())
        {
            versionArea = { x, 0, versionWidth() + 8, getHeight() };
            x += versionArea.getWidth();
        }
        x += kAfterWordmark;
    }
    else
    {
        wordmarkShown = false;
        wordmarkArea = {};
        x = kLeftMargin;
    }
    // The tabs stand on the bottom edge, and their real right end is the starting point for the
    // title and hint below.
    tabs.setBounds (x, getHeight() - kTabsHeight, std::max (0, std::min (w - x, tabs.getPreferredWidth())), kTabsHeight);
    const auto tabsEnd = tabs.getRight();

    // The title: centred box at levels 0 and 1, else the narrow form beside the tabs when it has room.
    titleTextArea = titleBox = {};
    inlineTitle = false;
    const auto hasHint = hintText.isNotEmpty();
    if (level <= 1 && songTitle.isNotEmpty())
    {
        const auto tt = titleTextWidth();
        titleBox = { w / 2 - (tt + kFolderRoom) / 2, 0, tt + kFolderRoom, h };
        titleTextArea = { titleBox.getX(), 0, tt, h };
        folder.setBounds (titleBox.getX() + tt + kGap, (h - kFolderSize) / 2, kFolderSize, kFolderSize);
    }
    else if (songTitle.isNotEmpty())
    {
        // With tabs ending at 300, a limit of 600 and no hint, room is 300 - 60 = 240. A title 100
        // wide then leaves 146 spare and starts at 300 + 16 + 73 = 389, while a longer one is held
        // to 240.
        const auto room = limit - tabsEnd - (hasHint ? hintWidth() + 16 : 0) - kNarrowTitleMinimum;
        // The minimum is room the title needs, not a length it must have: a short title fits in less.
        const auto titleW = std::min (room, ceilWidth (titleFont(), songTitle));
        if (room >= kNarrowTitleMinimum)
        {
            inlineTitle = true;
            const auto spare = room - titleW + (hasHint ? 0 : kGap);
            const auto tx = tabsEnd + 16 + spare / 2;
            titleTextArea = { tx, 0, titleW, h };
            titleBox = { tx, 0, titleW + kFolderRoom, h };
            folder.setBounds (tx + titleW + kGap, (h - kFolderSize) / 2, kFolderSize, kFolderSize);
        }
    }
    // The folder button follows the title. When no title is shown its bounds stay as they were, so
    // hiding it is what takes it off the bar.
    folder.setVisible (! titleTextArea.isEmpty());

    hintArea = {};
    if (hasHint)
    {
        // The hint starts after the title box, which includes the folder button, or after the tabs
        // when there is no title. Its width stops at zero if they already reach the limit.
        const auto s = titleBox.isEmpty() ? tabsEnd : titleBox.getRight();
        hintArea = { s + 16, 0, std::max (0, limit - 16 - (s + 16)), h };
    }
}

// Applies the wordmark's hit rules to a single point without a mouse event and tells whether the
// callback ran.
bool KesHeaderBar::clickWordmarkAtForTest (juce::Point<int> point)
{
    if (! wordmarkShown || ! wordmarkArea.contains (point) || ! onWordmarkClicked)
        return false;
    onWordmarkClicked();
    return true;
}

void KesHeaderBar::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (wordmarkShown && wordmarkArea.contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void KesHeaderBar::mouseUp (const juce::MouseEvent& e)
{
    // Press and release must both lie on the wordmark, so dragging off it before letting go
    // cancels the click.
    if (wordmarkShown && onWordmarkClicked && wordmarkArea.contains (e.getMouseDownPosition()) && wordmarkArea.contains (e.getPosition()))
        onWordmarkClicked();
}

void KesHeaderBar::paint (juce::Graphics& g)
{
    const auto w = getWidth(), height = getHeight();
    const juce::Colour accent (kesPalette::accent), dim (kesPalette::dimGlyph);
    g.fillAll (juce::Colour (kesPalette::button));
    g.setColour (juce::Colour (kesPalette::line));
    g.fillRect (0, height - 1, w, 1);

    if (wordmarkShown)
    {
        const auto font = wordmarkFont();
        const juce::String logo (kLogo);
        // Centres the letters rather than the baseline: a height of 40, an ascent of 9 and a
        // descent of 3 put the baseline at 20 + 3 = 23.
        const auto baseline = static_cast<int> (static_cast<float> (height) / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f);
        g.setFont (font);
        g.setColour (juce::Colour (kesPalette::muted));
        g.drawSingleLineText (logo.dropLastCharacters (kLogoAccentLetters), kLeftMargin, baseline);
        g.setColour (accent);
        g.drawSingleLineText (logo.getLastCharacters (kLogoAccentLetters), kLeftMargin + juce::roundToInt (measureWordmark().second), baseline);
    }

    if (wordmarkShown && ! versionArea.isEmpty())
    {
        g.setColour (dim);
        g.setFont (kesFont (9.0f, juce::Font::plain));
        // Of the 8 px added to the version's width, 6 stand before the text, setting it off from
        // the wordmark.
        kesDrawText (g, versionText, versionArea.getX() + 6, versionArea.getY(), std::max (0, versionArea.getWidth() - 6), versionArea.getHeight(), juce::Justification::centredLeft, false);
    }

    if (! titleTextArea.isEmpty())
    {
        if (inlineTitle)
        {
            g.setColour (accent);
            g.setFont (titleFont());
            kesDrawText (g, songTitle, titleTextArea, juce::Justification::centredLeft, true);
        }
        else
        {
            // Length of the fading lines on both sides of the title. Taking the smaller side keeps
            // them equal; each starts 6 px from the box and ends at least 16 px short of the tabs
            // or dropdown. With nothing left over, neither is drawn.
            const auto m = std::min (scale.getX() - (titleBox.getRight() + 6) - 16, titleBox.getX() - tabs.getRight() - 22);
            if (m > 0)
            {
                const auto y = static_cast<float> (height / 2);
                const auto leftEnd = static_cast<float> (titleBox.getX() - 6);
                g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.42f), leftEnd, y, accent.withAlpha (0.0f), leftEnd - static_cast<float> (m), y, false));
                g.fillRect (juce::Rectangle<float> (leftEnd - static_cast<float> (m), y, static_cast<float> (m), 1.0f));
                const auto rightStart = static_cast<float> (titleBox.getRight() + 6);
                g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.42f), rightStart, y, accent.withAlpha (0.0f), rightStart + static_cast<float> (m), y, false));
                g.fillRect (juce::Rectangle<float> (rightStart, y, static_cast<float> (m), 1.0f));
            }
            auto text = titleTextArea;
            // Splits the area in the order titleTextWidth added it up: rubric, gap, title. A
            // change to one needs the same change in the other.
            const auto rubric = text.removeFromLeft (std::min (text.getWidth(), kSongRubricWidth()));
            g.setColour (dim);
            g.setFont (rubricFont());
            kesDrawText (g, kesUpper (juce::translate ("SONG")), rubric, juce::Justification::centredLeft, false);
            text.removeFromLeft (std::min (kGap, text.getWidth()));
            g.setColour (accent);
            g.setFont (titleFont());
            kesDrawText (g, songTitle, text, juce::Justification::centredLeft, false);
        }
    }

    if (hintText.isNotEmpty())
    {
        g.setColour (dim);
        KesNumber::draw (g, kesFont (11.0f, juce::Font::plain), hintText, hintArea, juce::Justification::centredRight);
    }
}
