/*
 * A row of tab buttons of which one is selected. A click on a tab goes to the owner's
 * setSelectedIndex, which stores the index, updates the tabs' selected flags, repaints those that
 * changed and calls onChange. selectedIndex and the flags describe the same thing and must change
 * together. Layout and preferred width use the same sum of label width and padding, so a strip
 * given its preferred width shows its tabs uncut.
 */
#include "ui/foundation/KesScreenTabs.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesSegmented.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace
{
constexpr float kLabelPoints = 13.0f;
// The 35 px before the label, which hold the glyph, and 16 px after it; it has to grow along with
// kLabelLeft.
constexpr int kTabPadding = 51;
constexpr int kTabGap = 2;
constexpr float kCorner = 5.0f;
constexpr int kGlyphSize = 14, kGlyphLeft = 13, kLabelLeft = 35;

// Measured in bold even for tabs drawn in plain type, so that selecting a tab doesn't change its
// width and push the others along.
int labelWidth (const juce::String& label)
{
    return static_cast<int> (std::ceil (kesFont (kLabelPoints, juce::Font::bold).getStringWidthFloat (label)));
}

// Only the top corners are round; the square bottom meets the surface below.
juce::Path tabShape (juce::Rectangle<float> b)
{
    juce::Path p;
    p.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), kCorner, kCorner, true, true, false, false);
    return p;
}

// Drawn in a 14 px box: 1 gives three bars, any other value an arrow above an open curve.
void drawGlyph (juce::Graphics& g, int glyph, juce::Point<float> origin)
{
    const auto place = juce::AffineTransform::translation (origin);
    if (glyph == 1)
    {
        juce::Path bars;
        bars.addRectangle (0, 2, 10, 2);
        bars.addRectangle (3, 6, 11, 2);
        bars.addRectangle (1, 10, 8, 2);
        g.fillPath (bars, place);
        return;
    }
    juce::Path arrow;
    arrow.startNewSubPath (7.0f, 1.2f);
    arrow.lineTo (7.0f, 8.2f);
    arrow.startNewSubPath (4.3f, 5.6f);
    arrow.lineTo (7.0f, 8.3f);
    arrow.lineTo (9.7f, 5.6f);
    // Angles run clockwise from the top, so this is the lower half of the circle, from right to
    // left. The final true starts a new subpath; otherwise a line would join it to the arrow head.
    arrow.addCentredArc (7.0f, 7.4f, 5.6f, 5.6f, 0.0f, juce::MathConstants<float>::halfPi, juce::MathConstants<float>::pi * 1.5f, true);
    g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), place);
}
} // namespace

KesScreenTabs::Tab::Tab (KesScreenTabs& o, int i, const TabEntry& entry)
    : juce::Button (entry.label)
    , glyph (entry.glyph)
    , owner (o)
    , index (i)
{
    setButtonText (entry.label);
}

void KesScreenTabs::Tab::clicked()
{
    owner.setSelectedIndex (index, juce::sendNotificationSync);
}

void KesScreenTabs::Tab::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto b = getLocalBounds().toFloat();
    const auto shape = tabShape (b);
    const auto hovered = highlighted && isEnabled();
    if (selected)
    {
        g.setColour (owner.selectedSurface);
        g.fillPath (shape);
        // The half pixels put the 1 px outline on whole pixels: a tab 100 px wide has its sides at
        // 0.5 and 99.5.
        const auto left = b.getX() + 0.5f, top = b.getY() + 0.5f;
        const auto right = b.getX() + 0.5f + std::max (b.getWidth() - 1.0f, 0.0f);
        juce::Path outline;
        // Runs up the left side, across and down the right side and stays open at the bottom, so
        // no line parts the selected tab from the surface under it.
        outline.startNewSubPath (left, b.getBottom());
        outline.lineTo (left, b.getY() + 5.5f);
        outline.quadraticTo (left, top, b.getX() + 5.5f, top);
        outline.lineTo (right - 5.0f, top);
        outline.quadraticTo (right, top, right, b.getY() + 5.5f);
        outline.lineTo (right, b.getBottom());
        g.setColour (juce::Colour (kesPalette::line));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
        // The clip makes the 2 px accent strip follow the rounded corners. It ends with this
        // block, so glyph and label are drawn unclipped.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (shape);
        g.setColour (juce::Colour (kesPalette::accent));
        g.fillRect (b.withHeight (2.0f));
    }
    else if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillPath (shape);
    }
    const juce::Colour ink (selected || hovered ? kesPalette::text : kesPalette::muted);
    g.setColour (selected ? juce::Colour (kesPalette::accent) : ink);
    drawGlyph (g, glyph, { static_cast<float> (kGlyphLeft), static_cast<float> ((getHeight() - kGlyphSize) / 2) });
    g.setColour (ink);
    g.setFont (kesFont (kLabelPoints, selected ? juce::Font::bold : juce::Font::plain));
    kesDrawText (g, getButtonText(), juce::Rectangle<int> (kLabelLeft, 0, std::max (0, getWidth() - kLabelLeft), getHeight()), juce::Justification::centredLeft, false);
}

KesScreenTabs::KesScreenTabs (const std::vector<TabEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        addAndMakeVisible (tabs.add (new Tab (*this, static_cast<int> (i), entries[i])));
    // The first tab starts selected without a call to onChange; an empty strip has the index -1.
    if (tabs.isEmpty())
        selectedIndex = -1;
    else
        tabs.getFirst()->selected = true;
}

KesScreenTabs::~KesScreenTabs() = default;

void KesScreenTabs::setSelectedIndex (int index, juce::NotificationType notification)
{
    const auto target = kesSelectionTarget (index, tabs.size());
    if (target == selectedIndex)
        return;
    // The index and the flags are updated before onChange runs, so the callback already sees the
    // new selection.
    selectedIndex = target;
    for (int i = 0; i < tabs.size(); ++i)
    {
        if (tabs[i]->selected != (i == selectedIndex))
        {
            tabs[i]->selected = i == selectedIndex;
            tabs[i]->repaint();
        }
    }
    // Any type but dontSendNotification calls onChange directly, before this method returns; even
    // an asynchronous one isn't deferred.
    if (notification != juce::dontSendNotification && onChange)
        onChange (selectedIndex);
}

bool KesScreenTabs::setTabLabels (const juce::StringArray& labels)
{
    // A list of the wrong length changes nothing, so labels are never half replaced.
    if (labels.size() != tabs.size())
        return false;
    for (int i = 0; i < tabs.size(); ++i)
        tabs[i]->setButtonText (labels[i]);
    // The tab widths depend on the labels, so they are laid out again although the strip's own
    // size is unchanged.
    resized();
    repaint();
    return true;
}

juce::String KesScreenTabs::getTabLabel (int index) const
{
    const auto* t = tabs[index];
    return t != nullptr ? t->getButtonText() : juce::String();
}

// Leaves the selection alone: a selected tab that gets disabled stays selected. The alpha fades
// the whole tab, glyph included.
void KesScreenTabs::setSegmentEnabled (int index, bool enabled)
{
    if (auto* t = tabs[index])
    {
        t->setEnabled (enabled);
        t->setAlpha (enabled ? 1.0f : kesDisabledSegmentAlpha);
        t->repaint();
    }
}

bool KesScreenTabs::isSegmentEnabled (int index) const
{
    const auto* t = tabs[index];
    return t != nullptr && t->isEnabled();
}

void KesScreenTabs::setSelectedSurface (juce::Colour colour)
{
    if (colour == selectedSurface)
        return;
    selectedSurface = colour;
    // Only the selected tab is filled with this colour, so no other needs a repaint; with no
    // selection there is no tab to find.
    if (auto* t = tabs[selectedIndex])
        t->repaint();
}

void KesScreenTabs::setTooltip (const juce::String& text)
{
    // The qualified call reaches the base class; a plain setTooltip would call this method again.
    // The tabs need the text too, since they cover the strip and receive the mouse.
    juce::SettableTooltipClient::setTooltip (text);
    for (auto* t : tabs)
        t->setTooltip (text);
}

int KesScreenTabs::getPreferredWidth() const
{
    int total = 0;
    for (auto* t : tabs)
        total += labelWidth (t->getButtonText()) + kTabPadding;
    // Gaps lie only between tabs, and max covers the empty strip. Labels of 40, 50 and 60 px give
    // 150 + 3 * 51 + 2 * 2 = 307.
    return total + kTabGap * std::max (tabs.size() - 1, 0);
}

juce::Rectangle<int> KesScreenTabs::getGlyphArea (int index) const
{
    const auto* t = tabs[index];
    if (t == nullptr)
        return {};
    // In the strip's coordinates, matching where paintButton draws: in a 30 px high tab the glyph
    // starts 8 px down.
    return { t->getX() + kGlyphLeft, t->getY() + (t->getHeight() - kGlyphSize) / 2, kGlyphSize, kGlyphSize };
}

juce::Rectangle<int> KesScreenTabs::getTabBounds (int index) const
{
    const auto* t = tabs[index];
    return t != nullptr ? t->getBounds() : juce::Rectangle<int>();
}

void KesScreenTabs::resized()
{
    // Tabs take their full width from the left until the space runs out; the next gets the rest
    // and later ones zero. For wishes of 91, 101 and 111 in 200 px, the first two fit and, after
    // two gaps, the third gets 4.
    auto x = 0;
    auto remaining = getWidth();
    for (auto* t : tabs)
    {
        const auto w = juce::jlimit (0, std::max (remaining, 0), labelWidth (t->getButtonText()) + kTabPadding);
        t->setBounds (x, 0, w, getHeight());
        x += w;
        remaining -= w;
        const auto gap = std::min (std::max (remaining, 0), kTabGap);
        x += gap;
        remaining -= gap;
    }
}
