/*
 * Keeps the step list, the current index and a set of rectangles in step with each other. Buttons
 * and keys both lead to goToStep, advanceOrFinish or finish. goToStep stores the index, runs the
 * step's onShow hook and then has layout work out the spot, the card and the areas inside it,
 * which paint reads without changing them. layout gives empty rectangles while the tour is not
 * running, so start sets running before it goes to the first step, and finish clears it before it
 * calls onFinished.
 */
#include "ui/overlays/KesTourOverlay.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kVeil = 0xff090a0c, kSpotLine = 0xffff8c00, kCardFill = 0xff212429, kCardLine = 0xff454b56,
                       kTitleColour = 0xffe6e8ea, kBodyColour = 0xffa8adb5, kCounterColour = 0xff6a7078;
// kBodyWidth is the card width less the padding on both sides: 300 - 2 * 16 = 268. Change the
// three together, and with them the sums written out as plain numbers in titleHeight and layout.
constexpr int kCardWidth = 300, kBodyWidth = 268, kPad = 16, kGap = 14, kMargin = 16;

juce::Font titleFont()
{
    return kesFont (15.0f, juce::Font::bold);
}

juce::Font bodyFont()
{
    return kesFont (12.0f, juce::Font::plain);
}

juce::TextLayout wrapped (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString s;
    s.append (text, font, colour);
    s.setWordWrap (juce::AttributedString::byWord);
    s.setJustification (juce::Justification::topLeft);
    juce::TextLayout layout;
    layout.createLayout (s, width);
    return layout;
}

// Measures with the same layout that paint draws, so the measured and the drawn line breaks agree
// at equal width. The colour does not affect the height. Rounding up keeps a fraction of a pixel
// from cutting off the last line.
int wrappedHeight (const juce::String& text, const juce::Font& font, float width)
{
    return static_cast<int> (std::ceil (wrapped (text, font, {}, width).getHeight()));
}
} // namespace

KesTourOverlay::KesTourOverlay()
    : back (TRANS ("Back"), KesButton::Tier::Ghost)
    , next (TRANS ("Next"), KesButton::Tier::Primary)
    , skipButton (TRANS ("Skip tour"), KesButton::Tier::Ghost)
{
    setName ("tourOverlay");
    for (auto* b : { &back, &next, &skipButton })
    {
        b->setCompact (true);
        addAndMakeVisible (b);
    }
    skipButton.setTrailing (KesButton::Trailing::Close);
    back.onClick = [this]
    {
        if (current > 0)
            goToStep (current - 1);
    };
    next.onClick = [this]
    { advanceOrFinish(); };
    skipButton.onClick = [this]
    { finish (false); };
    // The overlay takes clicks itself as well as letting its buttons have theirs, so a click on
    // the veil or on the lit target does not reach the controls below.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    setVisible (false);
}

KesTourOverlay::~KesTourOverlay() = default;

void KesTourOverlay::start (std::vector<Step> newSteps)
{
    steps = std::move (newSteps);
    running = true;
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
    // No step is current until goToStep accepts index 0. With an empty list it returns early, and
    // the -1 tells layout that there is no card.
    current = -1;
    goToStep (0);
}

void KesTourOverlay::goToStep (int index)
{
    if (index < 0 || index >= static_cast<int> (steps.size()))
        return;
    // The index is stored before the hook runs, so a hook that causes a resize already gets the
    // layout of the new step.
    current = index;
    // The hook has to run before layout: it may switch the screen or open a panel, and the step's
    // target is measured only afterwards.
    if (const auto& hook = steps[static_cast<std::size_t> (index)].onShow)
        hook();
    back.setEnabled (index > 0);
    back.setAlpha (index == 0 ? 0.4f : 1.0f);
    next.setButtonText (index == static_cast<int> (steps.size()) - 1 ? TRANS ("Done") : TRANS ("Next"));
    layout();
    repaint();
}

void KesTourOverlay::advanceOrFinish()
{
    if (current + 1 < static_cast<int> (steps.size()))
        goToStep (current + 1);
    else
        finish (true);
}

void KesTourOverlay::finish (bool completed)
{
    if (! running)
        return;
    // Cleared before the callback, so a second finish from inside it returns at the check above
    // and onFinished is not told twice. The steps and the current index stay as they were.
    running = false;
    setVisible (false);
    spot = {};
    card = {};
    if (onFinished)
        onFinished (completed);
}

// Renews only the button texts; the steps keep the strings they were given at start. The layout
// must follow because a new "Skip tour" text can change that button's width, and with it the room
// and height of the title.
void KesTourOverlay::relabel()
{
    back.setButtonText (TRANS ("Back"));
    next.setButtonText (current == static_cast<int> (steps.size()) - 1 ? TRANS ("Done") : TRANS ("Next"));
    skipButton.setButtonText (TRANS ("Skip tour"));
    layout();
    repaint();
}

int KesTourOverlay::titleHeight() const
{
    const auto font = titleFont();
    int h = std::max (24, static_cast<int> (std::ceil (font.getHeight() * 1.3f)));
    // The title shares its row with the skip button. 260 is the inner card width of 268 less the 8
    // pixel gap, so a skip button 90 wide leaves 170 for the title. A title that wraps there makes
    // the row taller than its minimum.
    if (! steps.empty() && current >= 0 && current < static_cast<int> (steps.size()))
        h = std::max (h, wrappedHeight (steps[static_cast<std::size_t> (current)].title, font,
                                        static_cast<float> (260 - skipButton.getPreferredWidth())));
    return h;
}

void KesTourOverlay::resized()
{
    layout();
}

void KesTourOverlay::layout()
{
    if (! running || steps.empty() || current < 0)
    {
        spot = {};
        card = {};
        return;
    }
    const auto bounds = getLocalBounds();
    const auto& step = steps[static_cast<std::size_t> (current)];
    // The spot stays empty when the step has no target, when the target has no area or when it
    // lies wholly outside the overlay. The card is then centred.
    spot = {};
    if (step.target)
    {
        const auto t = step.target();
        if (t.getWidth() > 0 && t.getHeight() > 0)
            spot = t.expanded (6).getIntersection (bounds);
    }
    const int th = titleHeight();
    const int bh = wrappedHeight (step.body, bodyFont(), static_cast<float> (kBodyWidth));
    // 76 is the fixed part of the height: 32 padding above and below, 8 between title and body, 12
    // between body and footer, and 24 for the footer.
    int w = kCardWidth, h = th + bh + 76;
    int x = 0, y = 0;
    const int left = bounds.getX(), right = bounds.getRight(), top = bounds.getY(), bottom = bounds.getBottom();
    if (spot.isEmpty())
    {
        x = bounds.getCentreX() - kCardWidth / 2;
        y = bounds.getCentreY() - h / 2;
    }
    else
    {
        // 316 is the card width plus the margin. In a view 1000 wide, a spot at x 900 gives a card
        // at 684, which ends at 984. The std::max keeps the upper limit from falling below the
        // lower one in a small view, as jlimit requires.
        const int cardX = juce::jlimit (left + kMargin, std::max (left + kMargin, right - 316), spot.getX());
        const int besideY = juce::jlimit (top + kMargin, std::max (top + kMargin, bottom - h - kMargin), spot.getCentreY() - h / 2);
        // The places are tried in a fixed order: below, above, left, right. The first with room
        // for gap, card and margin wins. With a spot ending at 200 and a card 180 high, the view
        // must reach at least 200 + 14 + 180 + 16 = 410.
        if (spot.getBottom() + kGap + h + kMargin <= bottom)
        {
            x = cardX;
            y = spot.getBottom() + kGap;
        }
        else if (spot.getY() - kGap - h - kMargin >= top)
        {
            x = cardX;
            y = spot.getY() - kGap - h;
        }
        else if (spot.getX() - 330 >= left)
        {
            // 314 is card width plus gap, and the 330 in the test adds the margin. A spot at x 330
            // therefore just fits, with the card at 16.
            x = spot.getX() - 314;
            y = besideY;
        }
        else if (spot.getRight() + 330 <= right)
        {
            x = spot.getRight() + kGap;
            y = besideY;
        }
        else
        {
            // No side has room, so the card is centred in the view and may cover part of the spot.
            // It shrinks to keep 16 pixels free at each edge: a view 300 wide gives a card 268
            // wide.
            w = std::min (kCardWidth, bounds.getWidth() - 32);
            h = std::min (h, bounds.getHeight() - 32);
            x = juce::jlimit (left + kMargin, std::max (left + kMargin, right - w - kMargin), bounds.getCentreX() - w / 2);
            y = juce::jlimit (top + kMargin, std::max (top + kMargin, bottom - h - kMargin), bounds.getCentreY() - h / 2);
        }
    }
    card = { x, y, std::max (0, w), std::max (0, h) };

    auto inner = card.reduced (kPad);
    const int skipWidth = skipButton.getPreferredWidth();
    // The title gives up the skip button's width and a gap. On a card of full width this is the
    // same width that titleHeight measured with.
    titleArea = inner.withHeight (std::min (th, inner.getHeight())).withWidth (std::max (0, inner.getWidth() - skipWidth - 8));
    footerArea = inner.withTop (inner.getBottom() - 24);
    bodyArea = inner.withTop (titleArea.getBottom() + 8).withBottom (footerArea.getY() - 12);
    const int nextWidth = std::min (90, footerArea.getWidth());
    next.setBounds (footerArea.getRight() - nextWidth, footerArea.getY(), nextWidth, footerArea.getHeight());
    back.setBounds (next.getX() - 8 - 70, footerArea.getY(), 70, footerArea.getHeight());
    skipButton.setBounds (card.getRight() - 16 - skipWidth, card.getY() + 16, skipWidth, 24);
}

void KesTourOverlay::paint (juce::Graphics& g)
{
    if (! running || steps.empty() || card.isEmpty())
        return;
    juce::Path veil;
    veil.addRectangle (getLocalBounds());
    if (! spot.isEmpty())
        veil.addRoundedRectangle (spot.toFloat(), 8.0f);
    // Even-odd filling turns the spot inside the full rectangle into a hole. With non-zero winding
    // the veil could cover the target too.
    veil.setUsingNonZeroWinding (false);
    g.setColour (juce::Colour (kVeil).withAlpha (0.66f));
    g.fillPath (veil);
    if (! spot.isEmpty())
    {
        g.setColour (juce::Colour (kSpotLine));
        g.drawRoundedRectangle (spot.toFloat().reduced (0.5f), 8.0f, 2.0f);
    }
    const auto c = card.toFloat();
    g.setColour (juce::Colour (kCardFill));
    g.fillRoundedRectangle (c, 9.0f);
    g.setColour (juce::Colour (kCardLine));
    g.drawRoundedRectangle (c.reduced (0.5f), 9.0f, 1.0f);

    const auto& step = steps[static_cast<std::size_t> (current)];
    const auto title = wrapped (step.title, titleFont(), juce::Colour (kTitleColour), static_cast<float> (titleArea.getWidth()));
    auto titleBox = titleArea.toFloat();
    // A title shorter than its row is centred in it, level with the skip button when both take a
    // single line.
    if (title.getHeight() < titleBox.getHeight())
        titleBox = titleBox.withSizeKeepingCentre (titleBox.getWidth(), title.getHeight());
    title.draw (g, titleBox);
    wrapped (step.body, bodyFont(), juce::Colour (kBodyColour), static_cast<float> (bodyArea.getWidth())).draw (g, bodyArea.toFloat());

    g.setColour (juce::Colour (kCounterColour));
    g.setFont (kesFont (11.0f, juce::Font::plain));
    // The counter gets what the two buttons and their 8 pixel gaps leave over: 268 - 70 - 90 - 16
    // = 92 on a full card.
    const int counterWidth = std::max (0, footerArea.getWidth() - back.getWidth() - next.getWidth() - 16);
    kesDrawText (g, juce::String (current + 1) + " / " + juce::String (steps.size()), footerArea.withWidth (counterWidth),
                 juce::Justification::centredLeft, true);
}

// While the tour runs, other keys are swallowed so that they do not work the view below. Unhandled
// combinations with the command modifier return false and travel on. The left key counts as
// handled on the first card too, though it does nothing there.
bool KesTourOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! running)
        return false;
    if (key == juce::KeyPress::escapeKey)
        finish (false);
    else if (key == juce::KeyPress::rightKey || key == juce::KeyPress::returnKey)
        advanceOrFinish();
    else if (key == juce::KeyPress::leftKey)
    {
        if (current > 0)
            goToStep (current - 1);
    }
    else if (key.getModifiers().isCommandDown())
        return false;
    return true;
}
