/*
 * Shows a fixed row of buttons of which at most one is selected. Clicks and calls from the owner
 * both go through setSelectedIndex, which updates the flags, repaints what changed and then
 * reports through onChange. The segments are created once in the constructor and labels are
 * replaced only in equal number, so labels and segments stay parallel. getPreferredWidth and
 * resized use the same inset, so at the preferred width the widest label still has its full
 * padding. A flash is a separate outline that a one-shot timer clears.
 */
#include "ui/foundation/KesSegmented.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr int kInset = 3; // around the segments and between them
constexpr int kLabelPadding = 24;
constexpr float kOuterCorner = 7.0f, kSegmentCorner = 5.0f;
constexpr float kLabelPoints = 12.0f;
constexpr int kFlashMs = 1000;

// Rounds towards negative infinity, where plain division rounds towards zero: -7 / 3 gives -2,
// this gives -3. resized needs it because its total turns negative when the gaps alone exceed the
// width.
long long floorDiv (long long a, long long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
} // namespace

int kesSelectionTarget (int index, int count)
{
    return index < 0 ? -1 : std::min (index, count - 1);
}

// Measured in bold although unselected labels are painted plain, so selecting a segment never
// needs more room than was reserved.
int kesSegmentLabelWidth (const juce::String& label)
{
    return static_cast<int> (std::ceil (kesFont (kLabelPoints, juce::Font::bold).getStringWidthFloat (label)));
}

KesSegmented::Segment::Segment (KesSegmented& o, int i, const juce::String& label)
    : juce::Button (label)
    , owner (o)
    , index (i)
{
    setButtonText (label);
}

void KesSegmented::Segment::clicked()
{
    owner.setSelectedIndex (index, juce::sendNotificationSync);
}

void KesSegmented::Segment::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto b = getLocalBounds().toFloat();
    juce::Colour ink (kesPalette::muted);
    if (selected)
    {
        g.setColour (juce::Colour (kesPalette::accent));
        g.fillRoundedRectangle (b, kSegmentCorner);
        ink = juce::Colour (kesPalette::onAccent);
    }
    else if (highlighted && isEnabled())
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRoundedRectangle (b, kSegmentCorner);
        ink = juce::Colour (kesPalette::text);
    }
    g.setColour (ink);
    g.setFont (kesFont (kLabelPoints, selected ? juce::Font::bold : juce::Font::plain));
    kesDrawFittedText (g, getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
    if (flash)
    {
        g.setColour (juce::Colour (kesPalette::accent));
        g.drawRoundedRectangle (b.reduced (0.7f), kSegmentCorner, 2.0f);
    }
}

KesSegmented::KesSegmented (const juce::StringArray& initialLabels)
    : labels (initialLabels)
{
    for (int i = 0; i < labels.size(); ++i)
        addAndMakeVisible (segments.add (new Segment (*this, i, labels[i])));
    if (segments.isEmpty())
        selectedIndex = -1;
    else
        segments.getFirst()->selected = true;
}

KesSegmented::~KesSegmented()
{
    stopTimer();
}

void KesSegmented::setSelectedIndex (int index, juce::NotificationType notification)
{
    const auto target = kesSelectionTarget (index, segments.size());
    // A click on the selected segment ends here, so onChange reports real changes only.
    if (target == selectedIndex)
        return;
    selectedIndex = target;
    for (int i = 0; i < segments.size(); ++i)
    {
        auto* s = segments[i];
        if (s->selected != (i == selectedIndex))
        {
            s->selected = i == selectedIndex;
            s->repaint();
        }
    }
    // The flags and selectedIndex are already updated, so a callback that reads the control sees
    // the new selection.
    if (notification != juce::dontSendNotification && onChange)
        onChange (selectedIndex);
}

void KesSegmented::setSegmentEnabled (int index, bool enabled)
{
    if (auto* s = segments[index])
    {
        s->setEnabled (enabled);
        s->setAlpha (enabled ? 1.0f : kesDisabledSegmentAlpha);
        s->repaint();
    }
}

bool KesSegmented::isSegmentEnabled (int index) const
{
    const auto* s = segments[index];
    return s != nullptr && s->isEnabled();
}

juce::String KesSegmented::getSegmentLabel (int index) const
{
    return labels[index];
}

bool KesSegmented::setSegmentLabels (const juce::StringArray& newLabels)
{
    // The segments are not rebuilt here, and other methods index labels by segment number, so a
    // different count is refused before anything changes.
    if (newLabels.size() != segments.size())
        return false;
    labels = newLabels;
    for (int i = 0; i < segments.size(); ++i)
        segments[i]->setButtonText (labels[i]);
    resized();
    repaint();
    return true;
}

void KesSegmented::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    // The tooltip window asks the component under the pointer, which is usually a segment and not
    // this control.
    for (auto* s : segments)
        s->setTooltip (text);
}

void KesSegmented::setWantsKeyboardFocus (bool wants)
{
    juce::Component::setWantsKeyboardFocus (wants);
    for (auto* s : segments)
        s->setWantsKeyboardFocus (wants);
}

// All segments get the width of the widest label. With a widest label of 40 and three segments
// this is (64 + 3) * 3 + 3 = 204, which resized splits back into 64 each.
int KesSegmented::getPreferredWidth() const
{
    if (segments.isEmpty())
        return kInset;
    int widest = 0;
    for (const auto& label : labels)
        widest = std::max (widest, kesSegmentLabelWidth (label) + kLabelPadding);
    return (widest + kInset) * segments.size() + kInset;
}

// Negative when a label has eaten into its padding.
int KesSegmented::getTightestSegmentSpare() const
{
    if (segments.isEmpty())
        return 0;
    int tightest = std::numeric_limits<int>::max();
    for (int i = 0; i < segments.size(); ++i)
        tightest = std::min (tightest, segments[i]->getWidth() - kesSegmentLabelWidth (labels[i]) - kLabelPadding);
    return tightest;
}

int KesSegmented::getTightestTextSpare() const
{
    if (segments.isEmpty())
        return 0;
    int tightest = std::numeric_limits<int>::max();
    for (int i = 0; i < segments.size(); ++i)
        tightest = std::min (tightest, segments[i]->getWidth() - kesSegmentLabelWidth (labels[i]));
    return tightest;
}

void KesSegmented::flashSegment (int index)
{
    for (int i = 0; i < segments.size(); ++i)
    {
        segments[i]->flash = i == index;
        segments[i]->repaint();
    }
    // Starting a running timer again restarts its countdown, so a second flash lasts its full
    // time.
    startTimer (kFlashMs);
}

void KesSegmented::timerCallback()
{
    // Stopping on the first tick makes the repeating timer fire once per flash.
    stopTimer();
    for (auto* s : segments)
    {
        s->flash = false;
        s->repaint();
    }
}

void KesSegmented::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour (juce::Colour (kesPalette::field));
    g.fillRoundedRectangle (b, kOuterCorner);
    g.setColour (juce::Colour (kesPalette::line));
    g.drawRoundedRectangle (b.translated (0.5f, 0.5f).withSize (std::max (b.getWidth() - 1, 0.0f), std::max (b.getHeight() - 1, 0.0f)), kOuterCorner, 1.0f);
}

void KesSegmented::resized()
{
    const auto n = segments.size();
    if (n == 0)
        return;
    const juce::Rectangle<int> inner (kInset, kInset, std::max (getWidth() - 2 * kInset, 0), std::max (getHeight() - 2 * kInset, 0));
    const long long total = inner.getWidth() - kInset * (n - 1);
    auto x = inner.getX();
    auto remaining = inner.getWidth();
    for (int i = 0; i < n; ++i)
    {
        // Each width is the difference of two rounded cumulative edges, so the rounding errors
        // never add up and the widths sum to the total. For a total of 88 and three segments the
        // edges are 29, 58 and 88, giving 29, 29 and 30.
        const auto wanted = static_cast<int> (floorDiv ((i + 1) * total, n) - floorDiv (i * total, n));
        // In a control that is too narrow, wanted can be negative or exceed what is left; the
        // limit keeps each segment inside the inner area, at worst with width 0.
        const auto w = juce::jlimit (0, remaining, wanted);
        segments[i]->setBounds (x, inner.getY(), w, inner.getHeight());
        x += w;
        remaining -= w;
        if (i < n - 1)
        {
            const auto gap = std::min (remaining, kInset);
            x += gap;
            remaining -= gap;
        }
    }
}
