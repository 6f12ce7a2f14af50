/*
 * Places and paints the assistant for whichever step is current. resized divides the view into
 * step bar, body and footer, empties the card rectangles and lets one step layout fill its own;
 * paint later reads those rectangles and must use the same fonts and offsets. Heights come from
 * measured fonts, so the cards grow with the text. Each step layout also records the area it
 * filled in content, from which the spare-room queries work. The drop layout goes further and
 * hides tiles or recent folders that do not fit.
 */
#include "ui/assistant/KesAssistantView.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int kFooterHeight = 54;
constexpr int kSide = 22;
// A wide window leaves free space to the right of the body instead of stretching it, which
// getSpareRight reports.
constexpr int kBodyMaxWidth = 820;
constexpr int kCardInset = 15;
constexpr int kGap = 16;
// Fixed width of the example column. At the full 820 body the drop zone beside it gets 820 - 300 -
// 16 = 504.
constexpr int kExampleColumn = 300;
// Narrowest body that still has the example column. At 480 the drop zone keeps 480 - 300 - 16 =
// 164 pixels; below that the examples are hidden.
constexpr int kWideBody = 480;
constexpr int kGridMin = 186;
constexpr int kGridMax = 392;
constexpr int kEditorMin = 313;
constexpr int kEditorMax = 363;
constexpr float kCardCorner = 9.0f;

// Rounds up, so a font 14.2 high gets 15 pixels and its lowest row is not cut off.
int fontHeight (float points, int style = juce::Font::plain)
{
    return static_cast<int> (std::ceil (kesFont (points, style).getHeight()));
}

// Shared by measuring and painting. If paintRubric used another font, captionHeight would no
// longer match the drawn text.
juce::Font captionFont()
{
    return kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
}

int captionHeight()
{
    return static_cast<int> (std::ceil (captionFont().getHeight()));
}
} // namespace

// The 15 point title, the 12 point note and 14 pixels of gap, in the sizes paint uses for them.
int KesAssistantView::headingHeight() const
{
    return fontHeight (15.0f) + fontHeight (12.0f) + 14;
}

juce::Rectangle<int> KesAssistantView::bodyArea() const
{
    return { body.getX(), body.getY(), getWidth() < 45 ? 0 : getWidth() - 2 * kSide, body.getHeight() };
}

// The bar keeps its preferred height with 8 pixels above and below, which is the 16 added to the
// area, and 14 at each side.
void KesAssistantView::layoutStepBar (juce::Rectangle<int> bounds)
{
    const int preferred = steps.getPreferredHeight();
    stepBarArea = { bounds.getX(), bounds.getY(), bounds.getWidth(), preferred + 16 };
    steps.setBounds (bounds.getX() + 14, bounds.getY() + 8, std::max (0, bounds.getWidth() - 28), preferred);
}

void KesAssistantView::resized()
{
    const auto bounds = getLocalBounds();
    const int w = bounds.getWidth();
    const int h = bounds.getHeight();
    layoutStepBar (bounds);

    // A view lower than 54 pixels gives its whole height to the footer, so the footer never starts
    // above the view.
    const int footerHeight = std::min (h, kFooterHeight);
    footer = { bounds.getX(), bounds.getBottom() - footerHeight, w, footerHeight };
    const int backWidth = std::min (back.getPreferredWidth(), std::max (w - 2 * kSide, 0));
    back.setBounds (footer.getX() + kSide, footer.getY() + 11, backWidth, 32);
    // Back is served first and Next takes what remains. In a view 200 wide 156 pixels are usable;
    // if Back takes 80, Next gets at most 76 and the two do not overlap.
    const int nextWidth = std::min (next.getPreferredWidth(), std::max (w - 2 * kSide - backWidth, 0));
    next.setBounds (footer.getRight() - kSide - nextWidth, footer.getY() + 11, nextWidth, 32);

    const int rest = h - stepBarArea.getHeight();
    // Two side margins take 44 pixels, so 45 is the first width with anything left. A view 900
    // wide gives the capped 820, one 500 wide gives 456.
    const int bodyWidth = w < 45 ? 0 : std::min (kBodyMaxWidth, w - 2 * kSide);
    // The 44 taken from the height are the 22 above the body and another 22 above the footer. The
    // outer max keeps a very low view from getting a negative height.
    body = { bounds.getX() + kSide, bounds.getY() + stepBarArea.getHeight() + 22, bodyWidth,
             std::max (0, h - stepBarArea.getHeight() - std::min (rest, kFooterHeight) - 44) };
    // Puts the help button's right edge on the body's: the body ends at 22 + bodyWidth, and a 24
    // wide button starting at bodyWidth - 2 ends there too.
    help.setBounds (bounds.getX() + bodyWidth - 2, body.getY(), 24, 24);

    // Clears the rectangles of the step shown before, so that painting or a partial repaint cannot
    // use old ones.
    verdictCard = progressCard = gridCaption = tempoRow = templateCard = targetCard = workCard = planCard = {};
    switch (step)
    {
        case 0:
            layoutStepDrop();
            break;
        case 1:
            layoutStepGrid();
            break;
        case 2:
            layoutStepRoles();
            break;
        case 3:
            layoutStepSections();
            break;
        // Step 4, the last id, is handled here.
        default:
            layoutStepTarget();
            break;
    }
}

// Stacks the drop zone, the verdict, the load progress and the recent folders from top to bottom.
// What comes later gets what is left, so the folders are the first to give way in a low window.
void KesAssistantView::layoutStepDrop()
{
    int top = body.getY() + headingHeight();
    const int n = static_cast<int> (exampleTiles.getTiles().size());
    int zoneHeight = 0;
    if (n >= 1 && body.getWidth() >= kWideBody)
    {
        const int zoneWidth = body.getWidth() - kExampleColumn - 16;
        // Zone and examples share the larger of their two heights, so both columns end on one
        // line.
        zoneHeight = std::max (dropZone.getPreferredHeight (zoneWidth), KesExampleTiles::heightForCount (n));
        dropZone.setBounds (body.getX(), top, zoneWidth, zoneHeight);
        exampleTiles.setBounds (body.getRight() - kExampleColumn, top, kExampleColumn, zoneHeight);
        exampleTiles.setVisible (step == 0);
    }
    else
    {
        // showOnly turned the tiles on because there is data; the layout takes that back when
        // there is none or the body is too narrow.
        exampleTiles.setVisible (false);
        zoneHeight = dropZone.getPreferredHeight (body.getWidth());
        dropZone.setBounds (body.getX(), top, body.getWidth(), zoneHeight);
    }
    top += zoneHeight + kGap;

    const int h12 = fontHeight (12.0f);
    const int h11 = fontHeight (11.0f);
    if (verdictLine().isNotEmpty())
    {
        // 14 above, 4 between the two lines and 14 below make up the 32. paintStepDrop places its
        // texts by the same numbers.
        verdictCard = { body.getX(), top, body.getWidth(), h12 + h11 + 32 };
        if (notStems.isVisible())
        {
            const int width = notStems.getPreferredWidth();
            // Centres the 24 high button: half of the card's height less 24 is (h12 + h11 + 8) /
            // 2.
            notStems.setBounds (verdictCard.getRight() - kCardInset - width, verdictCard.getY() + (h12 + h11 + 8) / 2, width, 24);
        }
        top = verdictCard.getBottom() + kGap;
    }
    else
        verdictCard = { body.getX(), top, body.getWidth(), 0 };

    const int dots = loadProgress.getPreferredHeight();
    // The cancel button's row is its 24 pixels and a gap of 10. It counts only while the button is
    // visible, so showOnly must have run before.
    const int inner = dots + h11 + (cancelImport.isVisible() ? 34 : 0);
    // The 39 are 14 above the dots, 11 between dots and text, and 14 at the bottom.
    progressCard = { body.getX(), top, body.getWidth(), inner + 39 };
    loadProgress.setBounds (progressCard.getX() + kCardInset, progressCard.getY() + 14, std::max (progressCard.getWidth() - 30, 0), dots);
    if (cancelImport.isVisible())
    {
        // Measures the three texts the button can carry and takes the widest, so its size stays
        // the same when showOnly changes the text during a load.
        int widest = 0;
        for (const auto& text : { TRANS ("Cancel import"), TRANS ("Cancelling"), TRANS ("Finishing analysis") })
        {
            KesButton probe (text, KesButton::Tier::Ghost);
            probe.setCompact (true);
            widest = std::max (widest, probe.getPreferredWidth());
        }
        cancelImport.setBounds (progressCard.getX() + kCardInset, progressCard.getY() + dots + h11 + 35, std::min (widest, std::max (progressCard.getWidth() - 30, 0)), 24);
    }
    top = progressCard.getBottom() + kGap;

    // Asks how many whole rows fit into the rest of the body. With none the list is hidden,
    // otherwise its height is cut to the rows that fit.
    const int fits = KesRecentFolders::countThatFits (body.getBottom() - top, static_cast<int> (recentFolders.getEntries().size()));
    if (fits <= 0)
        recentFolders.setVisible (false);
    else
    {
        recentFolders.setBounds (body.getX(), top, body.getWidth(), KesRecentFolders::heightForCount (fits));
        recentFolders.setVisible (step == 0);
    }
    // Takes the lowest edge of what is visible. Hidden children are left out, since they still
    // carry the bounds of an earlier layout.
    const int bottom = std::max ({ progressCard.getBottom(), recentFolders.isVisible() ? recentFolders.getBottom() : 0, dropZone.getBottom(),
                                   exampleTiles.isVisible() ? exampleTiles.getBottom() : 0 });
    content = { body.getX(), body.getY(), body.getWidth(), bottom - body.getY() };
}

// Puts the tempo field and its summary above the grid check, which takes the remaining height
// within its limits.
void KesAssistantView::layoutStepGrid()
{
    const int top = body.getY() + headingHeight();
    gridCaption = { body.getX(), top, body.getWidth(), captionHeight() + 5 };
    const int fieldWidth = std::min (body.getWidth(), std::max (150, tempoField.getPreferredWidth()));
    tempoField.setBounds (body.getX(), gridCaption.getBottom(), fieldWidth, 34);
    tempoRow = { tempoField.getRight() + 12, gridCaption.getBottom(), std::max (body.getRight() - tempoField.getRight() - 12, 0), 34 };
    // The 72 are the 50 from the caption down to the grid and 22 above the footer. With the footer
    // at 600 and the caption ending at 150 that leaves 378; results outside 186 to 392 are pulled
    // to the nearer limit.
    const int height = std::min (kGridMax, std::max (kGridMin, footer.getY() - gridCaption.getBottom() - 72));
    gridCheck.setBounds (body.getX(), gridCaption.getBottom() + 50, body.getWidth(), height);
    content = { body.getX(), body.getY(), body.getWidth(), gridCheck.getBottom() - body.getY() };
}

void KesAssistantView::layoutStepRoles()
{
    const int headingBottom = body.getY() + headingHeight();
    playAll.setBounds (body.getX(), headingBottom, playAll.getPreferredWidth(), 24);
    metronome.setBounds (playAll.getRight() + 12, headingBottom, 24, 24);
    // 36 for the button row with its gap and 22 above the footer. With the heading ending at 140
    // and the footer at 600 there is room for 402.
    int room = footer.getY() - headingBottom - 58;
    // Keeps at least 24 pixels of the list in view, even if it then runs into the footer.
    if (room < 25)
        room = 24;
    const int height = std::min (roleList.preferredHeight(), room);
    roleViewport.setBounds (body.getX(), headingBottom + 36, body.getWidth(), height);
    // When the list is taller than its viewport, it is made narrower by the scroll bar, which
    // would otherwise cover its right edge.
    const bool scrolls = roleList.preferredHeight() > height;
    roleList.setSize (body.getWidth() - (scrolls ? roleViewport.getScrollBarThickness() : 0), roleList.preferredHeight());
    content = { body.getX(), body.getY(), body.getWidth(), roleViewport.getBottom() - body.getY() };
}

void KesAssistantView::layoutStepSections()
{
    // Leaves 22 pixels above the footer, but stays between 313 and 363. In a low window the
    // minimum wins and the editor reaches past the body.
    const int height = std::min (kEditorMax, std::max (kEditorMin, footer.getY() - body.getY() - headingHeight() - 22));
    sectionEditor.setBounds (body.getX(), body.getY() + headingHeight(), body.getWidth(), height);
    content = { body.getX(), body.getY(), body.getWidth(), sectionEditor.getBottom() - body.getY() };
}

// Sets template and target side by side, then the work order over the full width and the plan
// below it. The plan list is the part that shrinks when the window is low.
void KesAssistantView::layoutStepTarget()
{
    const int top = body.getY() + headingHeight();
    const int hc = captionHeight();
    const int h11 = fontHeight (11.0f);
    const int h12 = fontHeight (12.0f);
    // Two equal cards with 12 between them: a body of 820 gives 404 each. An odd remainder leaves
    // one free pixel at the right.
    const int cardWidth = (body.getWidth() - 12) / 2;
    // The 76 are 13 above the caption, 6 below it, the 36 high control, 8 down to the note and 13
    // at the bottom. The note in paintStepTarget starts at hc + 63 for this reason.
    const int cardHeight = hc + h11 + 76;
    templateCard = { body.getX(), top, cardWidth, cardHeight };
    targetCard = { body.getX() + cardWidth + 12, top, cardWidth, cardHeight };
    const int controlTop = top + 13 + hc + 6;
    templates.setBounds (templateCard.getX() + 14, controlTop, std::max (cardWidth - 28, 0), 36);
    targetStepper.setBounds (targetCard.getX() + 14, controlTop, std::max (cardWidth - 28, 0), 36);

    // Counts wrapped lines with the font and width the painting uses, so the card is as tall as
    // its text. Without a work order the count stays 0 and the card holds only its caption.
    int lines = 0;
    if (workOrder.isNotEmpty())
        for (const auto& paragraph : KesTextDetail::paragraphs (workOrder))
            lines += KesTextDetail::linesIn (kesFont (12.0f, juce::Font::plain), paragraph, body.getWidth() - 28);
    const int t = h12 * lines;
    workCard = { body.getX(), templateCard.getBottom() + 14, body.getWidth(), hc + t + 30 };

    if (planShown)
    {
        const int stripHeight = planStrip.preferredHeight();
        // The 80 are the 14 above the plan card, its 44 of inner spacing and 22 above the footer.
        // With the footer at 700, the work card ending at 400, a caption of 15 and a strip of 60,
        // the list may take 145.
        const int room = std::max (footer.getY() - (workCard.getBottom() + hc + stripHeight) - 80, 0);
        const int listHeight = std::min (planList.preferredHeight(), room);
        planCard = { body.getX(), workCard.getBottom() + 14, body.getWidth(), hc + stripHeight + listHeight + 44 };
        planStrip.setBounds (planCard.getX() + 14, planCard.getY() + 13 + hc + 8, std::max (planCard.getWidth() - 28, 0), stripHeight);
        planViewport.setBounds (planCard.getX() + 14, planStrip.getBottom() + std::min (10, std::max (planCard.getBottom() - planStrip.getBottom(), 0)), std::max (planCard.getWidth() - 28, 0), listHeight);
        // Gives the list its full height inside the shorter viewport, less the scroll bar's width
        // when it has to scroll.
        planList.setSize (planViewport.getWidth() - (planList.preferredHeight() > listHeight ? planViewport.getScrollBarThickness() : 0), planList.preferredHeight());
    }
    else
        planCard = { body.getX(), workCard.getBottom() + 14, 0, 0 };
    const int bottom = planShown ? planCard.getBottom() : workCard.getBottom();
    content = { body.getX(), body.getY(), body.getWidth(), bottom - body.getY() };
}

int KesAssistantView::getTrackListOverflow() const
{
    return std::max (roleList.getHeight() - roleViewport.getHeight(), 0);
}

// JUCE's flag says only that a vertical bar is allowed, so the heights are compared as well.
bool KesAssistantView::hasTrackListScrollBar() const
{
    return roleViewport.getViewedComponent() == &roleList && roleViewport.isVerticalScrollBarShown() && roleList.getHeight() > roleViewport.getHeight();
}

int KesAssistantView::getSpareRight() const
{
    return std::max (getWidth() - content.getRight(), 0);
}

int KesAssistantView::getSpareBelow() const
{
    return std::max (footer.getY() - content.getBottom(), 0);
}

int KesAssistantView::getShownRecentCount() const
{
    return recentFolders.isVisible() ? recentFolders.shownRows() : 0;
}

int KesAssistantView::getShownExampleCount() const
{
    return exampleTiles.isVisible() ? static_cast<int> (exampleTiles.getTiles().size()) : 0;
}

// Fills the card first and then draws its outline over the edge.
void KesAssistantView::paintCard (juce::Graphics& g, juce::Rectangle<int> card)
{
    if (card.getWidth() <= 0 || card.getHeight() <= 0)
        return;
    const auto box = card.toFloat();
    g.setColour (juce::Colour (kesPalette::button));
    g.fillRoundedRectangle (box, kCardCorner);
    g.setColour (juce::Colour (kesPalette::line));
    // Half a pixel inwards puts the one-pixel line fully inside the card instead of across its
    // border.
    g.drawRoundedRectangle (box.reduced (0.5f).withSize (std::max (box.getWidth() - 1.0f, 0.0f), std::max (box.getHeight() - 1.0f, 0.0f)), kCardCorner, 1.0f);
}

void KesAssistantView::paintRubric (juce::Graphics& g, const juce::String& caption, juce::Rectangle<int> area)
{
    g.setFont (captionFont());
    g.setColour (juce::Colour (kesPalette::muted));
    kesDrawText (g, kesUpper (caption), area, juce::Justification::centredLeft, false);
}

// Paints background, bars, footer text and heading for each step, then the parts of the current
// one. The roles and sections steps need nothing more, as their children draw themselves.
void KesAssistantView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kesPalette::windowBackground));
    g.setColour (juce::Colour (kesPalette::button));
    g.fillRect (stepBarArea);
    g.fillRect (footer);
    g.setColour (juce::Colour (kesPalette::line));
    g.fillRect (0, stepBarArea.getBottom() - 1, getWidth(), 1);
    g.fillRect (0, footer.getY(), getWidth(), 1);

    const int left = back.getRight() + 12;
    // While Next is hidden, the footer text may run up to the side margin.
    const int right = (next.isVisible() ? next.getX() : footer.getRight() - kSide) - 12;
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    g.setFont (kesFont (11.0f, juce::Font::plain));
    kesDrawText (g, juce::translate (juce::String::fromUTF8 ("Nothing here is final \xe2\x80\x94 every choice is a control in the arrange view.")), left, footer.getY(), std::max (right - left, 0), footer.getHeight(), juce::Justification::centred, true);

    const int h15 = fontHeight (15.0f);
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (15.0f, juce::Font::plain));
    kesDrawText (g, headingOf (step), body.getX(), body.getY(), body.getWidth(), h15, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (kesFont (12.0f, juce::Font::plain));
    // Starts right below the title, inside the room that headingHeight set aside. The note is
    // fetched on each paint, so a repaint shows new role counts.
    kesDrawText (g, headingNoteOf (step), body.getX(), body.getY() + h15, body.getWidth(), fontHeight (12.0f), juce::Justification::centredLeft, true);

    if (step == 0)
        paintStepDrop (g);
    else if (step == 1)
        paintStepGrid (g);
    else if (step == 4)
        paintStepTarget (g);
}

void KesAssistantView::paintStepDrop (juce::Graphics& g)
{
    const int h12 = fontHeight (12.0f);
    const int h11 = fontHeight (11.0f);
    if (verdictCard.getHeight() > 0)
    {
        paintCard (g, verdictCard);
        // Two insets of 15, and below also the correction button with a gap of 12, so that a long
        // verdict is shortened before it reaches the button.
        int width = verdictCard.getWidth() - 30;
        if (notStems.isVisible())
            width -= notStems.getWidth() + 12;
        g.setColour (juce::Colour (kesPalette::text));
        g.setFont (kesFont (12.0f, juce::Font::plain));
        kesDrawText (g, verdictLine(), verdictCard.getX() + kCardInset, verdictCard.getY() + 14, std::max (width, 0), h12, juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (kesPalette::muted));
        g.setFont (kesFont (11.0f, juce::Font::plain));
        kesDrawText (g, verdictNote(), verdictCard.getX() + kCardInset, verdictCard.getY() + 14 + h12 + 4, std::max (width, 0), h11, juce::Justification::centredLeft, true);
    }
    paintCard (g, progressCard);
    g.setColour (juce::Colour (kesPalette::muted));
    const auto font = kesFont (11.0f, juce::Font::plain);
    // Both texts share one row, 14 + dots + 11 below the card's top, one aligned left and the
    // other right.
    const juce::Rectangle<int> row (progressCard.getX() + kCardInset, progressCard.getY() + loadProgress.getPreferredHeight() + 25, std::max (progressCard.getWidth() - 30, 0), h11);
    KesNumber::draw (g, font, progressLeft, row, juce::Justification::centredLeft);
    KesNumber::draw (g, font, progressRight, row, juce::Justification::centredRight);
}

void KesAssistantView::paintStepGrid (juce::Graphics& g)
{
    // Without a tempo the field is hidden too, so a caption and summary would stand beside
    // nothing.
    if (! tempoMeasured)
        return;
    paintRubric (g, TRANS ("Tempo, measured"), gridCaption);
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (kesFont (11.0f, juce::Font::plain));
    // Only the upper 25 of the row's 34 pixels are used, with the text at their bottom, which sets
    // it beside the number in the field.
    kesDrawText (g, tempoSummary, tempoRow.getX(), tempoRow.getY(), tempoRow.getWidth(), 25, juce::Justification::bottomLeft, true);
}

void KesAssistantView::paintStepTarget (juce::Graphics& g)
{
    const int hc = captionHeight();
    const int h11 = fontHeight (11.0f);
    // Draws the small line under a card's control. It measures from the card's top by the same
    // sums as layoutStepTarget, so the two have to change together.
    const auto note = [&] (const juce::Rectangle<int>& card, const juce::String& text)
    {
        g.setColour (juce::Colour (kesPalette::dimGlyph));
        g.setFont (kesFont (11.0f, juce::Font::plain));
        kesDrawText (g, text, card.getX() + 14, card.getY() + hc + 63, std::max (card.getWidth() - 28, 0), h11, juce::Justification::topLeft, true);
    };
    paintCard (g, templateCard);
    paintRubric (g, TRANS ("Template"), { templateCard.getX() + 14, templateCard.getY() + 13, std::max (templateCard.getWidth() - 28, 0), hc });
    note (templateCard, templateNote);
    paintCard (g, targetCard);
    paintRubric (g, TRANS ("Target length"), { targetCard.getX() + 14, targetCard.getY() + 13, std::max (targetCard.getWidth() - 28, 0), hc });
    note (targetCard, targetNote);
    paintCard (g, workCard);
    paintRubric (g, TRANS ("Work order, before you build"), { workCard.getX() + 14, workCard.getY() + 13, std::max (workCard.getWidth() - 28, 0), hc });
    g.setColour (juce::Colour (kesPalette::muted));
    kesDrawWrapped (g, kesFont (12.0f, juce::Font::plain), workOrder, { workCard.getX() + 14, workCard.getY() + hc + 17, std::max (workCard.getWidth() - 28, 0), workCard.getHeight() });
    // The plan card has no area without a plan, but the caption would still be drawn, so both are
    // skipped.
    if (planShown)
    {
        paintCard (g, planCard);
        paintRubric (g, TRANS ("What you will get"), { planCard.getX() + 14, planCard.getY() + 13, std::max (planCard.getWidth() - 28, 0), hc });
    }
}
