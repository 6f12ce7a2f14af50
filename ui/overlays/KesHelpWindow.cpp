/*
 * Builds the help panel: a scrolling column of titled texts under a fixed heading, with a close
 * button below. The texts are translated when they are fetched, and relabel() fetches them again.
 * layoutPanel() has the column measure its bodies for the current width, which also records where
 * each section starts. Painting and scrolling both read those recorded positions, so they need a
 * layout pass first. A step asked for earlier is remembered and scrolled to once the positions
 * exist.
 */
#include "ui/overlays/KesHelpWindow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
constexpr int kMaxWidth = 620, kMaxHeight = 640;
constexpr int kPad = 24, kHeadingHeight = 34, kButtonHeight = 24, kGap = 10;
constexpr int kTitleHeight = 22, kSectionGap = 14;
constexpr float kTitlePoints = 13.0f, kBodyPoints = 12.0f, kLeading = 3.0f;
constexpr juce::uint32 kTitleColour = 0xffe6e8ea, kTextColour = 0xffb4b9c0;

// Wraps the text to the width and leaves the height open; callers read it from the result. A width
// of zero or less is raised to 1.
juce::TextLayout layoutOf (const juce::String& text, int width)
{
    juce::AttributedString attributed;
    attributed.setLineSpacing (kLeading);
    attributed.append (text, kesFont (kBodyPoints, juce::Font::plain), juce::Colour (kTextColour));
    juce::TextLayout layout;
    layout.createLayout (attributed, static_cast<float> (std::max (1, width)));
    return layout;
}
// The keys are named as the platform's keyboards label them: Command on a Mac, Ctrl elsewhere.
juce::String keysText()
{
#if JUCE_MAC
    return TRANS ("Home goes back to the start. Command and Z undoes a change of the versions. Command and comma opens the settings. Escape closes this window.");
#else
    return TRANS ("Home goes back to the start. Ctrl and Z undoes a change of the versions. Ctrl and comma opens the settings. Escape closes this window.");
#endif
}
} // namespace

std::vector<KesHelpWindow::Section> KesHelpWindow::sections()
{
    // The order matters: sectionIndexForStep() counts on the introduction being entry 0 and the
    // sections for the steps following from entry 1. The key text goes through fromUTF8 because
    // its minus sign is not ASCII.
    return {
        { TRANS ("What Kestrova does"),
          TRANS ("Kestrova measures the arrangement of your track, names its weak spots, and builds new versions of it from your own material. Load loops, stems or a finished track, check what the assistant found, then compare the versions on the arrangement view and export the one you like.") },
        { TRANS ("Loading"),
          TRANS ("Drop a folder of stems, a few loops, one finished track or a Loopcloud session onto the window. Stems are named best after what they hold: kick, bass, hats, pad, vocal. The names help the roles step guess right.") },
        { TRANS ("The grid"),
          TRANS ("Check that the clicks sit on the beats. If the tempo is wrong, type the right one; if the bar starts late, choose the beat the bar starts on.") },
        { TRANS ("The roles"),
          TRANS ("Every track gets a role such as drums, bass or lead. Change a role where the guess is wrong: the roles decide which tracks carry a section.") },
        { TRANS ("The sections"),
          TRANS ("The assistant splits the track into sections. Move a boundary where it is wrong, or save the sections as a template of your own.") },
        { TRANS ("The length"),
          TRANS ("Choose how many bars the new versions should last, then build the arrangement.") },
        { TRANS ("Keys"),
          juce::translate (juce::String::fromUTF8 ("Space plays and stops. F steps to the next finding. + and \u2212 zoom the timeline, the arrow keys scroll it. Dragging the bar ruler up and down zooms as well, sideways scrolls."))
              + "\n" + keysText() },
    };
}

// Step 0 gives 1, the loading section. A step outside the range, such as -1, gives 0, the
// introduction.
int KesHelpWindow::sectionIndexForStep (int step)
{
    return step >= 0 && step < kNumSteps ? step + 1 : 0;
}

KesHelpWindow::KesHelpWindow()
    : KesPanelOverlay (kMaxWidth, kMaxHeight)
    , close (TRANS ("Close"), KesButton::Tier::Outline)
{
    column.content = sections();
    // The column is a member, so the viewport must not delete it; hence the false.
    viewport.setViewedComponent (&column, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    close.onClick = [this]
    {
        // The window does not hide itself; it only passes the request on, and without a handler
        // the click does nothing.
        if (onCloseRequested)
            onCloseRequested();
    };
    addAndMakeVisible (close);
}

KesHelpWindow::~KesHelpWindow() = default;

void KesHelpWindow::showSectionForStep (int step)
{
    // Kept as a member because the column may not be laid out yet; layoutPanel() scrolls again
    // later.
    wantedSection = sectionIndexForStep (step);
    scrollToWantedSection();
}

void KesHelpWindow::scrollToWantedSection()
{
    const auto& tops = column.tops;
    // Before the first layout the list of tops is empty, so nothing moves.
    if (wantedSection < static_cast<int> (tops.size()))
        viewport.setViewPosition (0, tops[static_cast<std::size_t> (wantedSection)]);
}

void KesHelpWindow::relabel()
{
    column.content = sections();
    close.setButtonText (TRANS ("Close"));
    // Bodies are drawn from stored text layouts, not from the content, so new texts need a fresh
    // layout pass.
    resized();
    repaint();
}

int KesHelpWindow::Column::layoutFor (int width)
{
    tops.clear();
    bodies.clear();
    int y = 0;
    for (const auto& section : content)
    {
        tops.push_back (y);
        bodies.push_back (layoutOf (section.body, width));
        // The height is rounded up so that no body runs into the next title. A body of 30.2 takes
        // 31, so the next section starts 22 + 31 + 14 = 67 further down. The returned total
        // includes the gap after the last section.
        y += kTitleHeight + static_cast<int> (std::ceil (bodies.back().getHeight())) + kSectionGap;
    }
    return y;
}

void KesHelpWindow::Column::paint (juce::Graphics& g)
{
    // The check against the tops covers painting before any layout. Bodies need no check of their
    // own, as layoutFor() fills both lists together.
    for (std::size_t i = 0; i < content.size() && i < tops.size(); ++i)
    {
        const int y = tops[i];
        g.setColour (juce::Colour (kTitleColour));
        g.setFont (kesFont (kTitlePoints, juce::Font::bold));
        kesDrawText (g, content[i].title, 0, y, getWidth(), kTitleHeight, juce::Justification::centredLeft, true);
        const auto& layout = bodies[i];
        layout.draw (g, juce::Rectangle<float> (0.0f, static_cast<float> (y + kTitleHeight), static_cast<float> (getWidth()), layout.getHeight()));
    }
}

void KesHelpWindow::layoutPanel (juce::Rectangle<int> panelArea)
{
    auto area = panelArea.reduced (kPad);
    area.removeFromTop (kHeadingHeight);
    auto bottom = area.removeFromBottom (kButtonHeight);
    close.setBounds (bottom.removeFromRight (std::min (close.getPreferredWidth(), bottom.getWidth())));
    area.removeFromBottom (kGap);
    viewport.setBounds (area);
    // Leaves room for the vertical scroll bar, so it does not cover the ends of the lines.
    const int width = std::max (1, area.getWidth() - viewport.getScrollBarThickness());
    const int height = column.layoutFor (width);
    // The last section may scroll to the top as well.
    column.setSize (width, std::max (1, height + std::max (0, area.getHeight() - kSectionGap)));
    // The tops have just changed with the width, so the wanted section is looked up again. This
    // also replaces the position the user had scrolled to.
    scrollToWantedSection();
}

void KesHelpWindow::paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea)
{
    g.setColour (juce::Colour (kTitleColour));
    g.setFont (kesFont (18.0f, juce::Font::bold));
    // Uses the same padding and heading height that layoutPanel() cuts off, which keeps the
    // heading clear of the viewport.
    kesDrawText (g, TRANS ("Help"), panelArea.reduced (kPad).removeFromTop (kHeadingHeight), juce::Justification::topLeft, true);
}
