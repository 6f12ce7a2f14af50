/*
 * Draws a plan of sections in two forms: a title line over proportional boxes, and a numbered list
 * with bar ranges. Both components hold their own copy of the plan, and replacing it just asks for
 * a repaint, as layout and texts are worked out from it when painting. The strip's paint takes
 * rectangles from boxesFor and gives each to paintBox with the section of the same index. The
 * list's paint gets the strings of a row from rowTexts and sets them out in columns.
 */
#include "ui/assistant/KesPlanStrip.h"

#include "ui/assistant/KesAssistant.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kBoxColour = 0xff6b7385;
constexpr int kBoxGap = 2;
constexpr int kMinBoxWidth = 3;
constexpr int kBoxTextInset = 8;

int lineHeight (const juce::Font& f)
{
    return static_cast<int> (std::ceil (f.getHeight()));
}

// The nearest integer of a single-precision value, halves to even.
int nearestEven (float v)
{
    return static_cast<int> (std::nearbyint (v));
}
} // namespace

KesPlanStrip::KesPlanStrip() = default;
KesPlanStrip::~KesPlanStrip() = default;

void KesPlanStrip::set (const Plan& newPlan)
{
    plan = newPlan;
    repaint();
}

int KesPlanStrip::preferredHeight() const
{
    // The 60 is the 6 px gap that boxesFor leaves under the title plus 54 px of box height.
    return lineHeight (kesFont (13.0f, juce::Font::plain)) + 60;
}

// Edges come from a running bar sum, not from adding rounded widths, so rounding errors do not
// pile up. Bars 1, 2 and 5 in 100 px give edges 12 (from 12.5), 38 (from 37.5) and 100, hence
// widths 10, 24 and 60 after the 2 px gap.
std::vector<juce::Rectangle<int>> KesPlanStrip::boxesFor (int width, int height) const
{
    std::vector<juce::Rectangle<int>> boxes;
    const int total = plan.totalBars();
    // Also keeps the division by total away from zero; paint then shows the title line alone.
    if (plan.sections.empty() || total <= 0)
        return boxes;
    const int titleHeight = std::min (height, lineHeight (kesFont (13.0f, juce::Font::plain)));
    // On a short strip the title takes its height first and the gap shrinks to what is left.
    const int gap = std::min (height - titleHeight, 6);
    const int top = titleHeight + gap;
    int running = 0;
    int left = 0;
    for (size_t j = 0; j < plan.sections.size(); ++j)
    {
        running += plan.sections[j].bars;
        const int right = j + 1 == plan.sections.size() ? width : nearestEven (static_cast<float> (running) / static_cast<float> (total) * static_cast<float> (width));
        int w = right - left - kBoxGap;
        // Keeps a section with few or no bars visible. Its box may then reach past its own slot,
        // since left moves on to right regardless.
        if (w < kMinBoxWidth + 1)
            w = kMinBoxWidth;
        boxes.emplace_back (left, top, w, std::max (height - top, 0));
        left = right;
    }
    return boxes;
}

void KesPlanStrip::paint (juce::Graphics& g)
{
    const auto titleFont = kesFont (13.0f, juce::Font::plain);
    const int L = std::min (getHeight(), lineHeight (titleFont));
    const int T = std::min (getWidth(), static_cast<int> (std::ceil (titleFont.getStringWidthFloat (plan.title))));
    g.setFont (titleFont);
    g.setColour (juce::Colour (kesPalette::text));
    kesDrawText (g, plan.title, 0, 0, T, L, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (kesPalette::dimGlyph));
    KesNumber::draw (g, kesFont (11.0f, juce::Font::plain), KesAssistant::barsText (plan.totalBars()), { T + 9, 0, std::max (getWidth() - T - 9, 0), L }, juce::Justification::centredLeft);

    const auto boxes = boxesFor (getWidth(), getHeight());
    for (size_t j = 0; j < boxes.size(); ++j)
        paintBox (g, boxes[j], plan.sections[j]);
}

void KesPlanStrip::paintBox (juce::Graphics& g, juce::Rectangle<int> box, const Section& section)
{
    if (box.getWidth() <= 0)
        return;
    // Undoes the clip narrowed below, which would otherwise hide the next box.
    juce::Graphics::ScopedSaveState saved (g);
    const auto colour = juce::Colour (kBoxColour);
    g.setColour (colour.withAlpha (0.08f));
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 4.0f, 1.0f);
    g.reduceClipRegion (box);

    const auto nameFont = kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
    const auto barsFont = kesFont (10.0f, juce::Font::plain);
    const int ln = lineHeight (kesFont (10.0f, juce::Font::bold));
    const int lp = lineHeight (barsFont);
    const int top = box.getY() + box.getHeight() / 2 - (ln + lp) / 2;
    // Up to 16 px the two 8 px insets use up the box; 17 px leaves 1 px for text.
    const int textWidth = box.getWidth() < 17 ? 0 : box.getWidth() - 2 * kBoxTextInset;
    const int x = box.getX() + kBoxTextInset;
    g.setFont (nameFont);
    g.setColour (juce::Colour (0xffa8adb5));
    kesDrawText (g, kesUpper (section.name), x, top, textWidth, ln, juce::Justification::centredLeft);
    g.setColour (juce::Colour (kesPalette::muted));
    KesNumber::drawShortened (g, barsFont, KesAssistant::barsText (section.bars), { x, top + ln, textWidth, lp }, juce::Justification::centredLeft);
}

KesPlanList::KesPlanList() = default;
KesPlanList::~KesPlanList() = default;

void KesPlanList::setPlan (KesPlanStrip::Plan newPlan)
{
    plan = std::move (newPlan);
    repaint();
}

// Bars count from 1. With sections of 8, 16 and 8 bars, row 1 starts at 1 + 8 = 9 and ends at 9 +
// 16 - 1 = 24. Negative counts are taken as 0.
juce::StringArray KesPlanList::rowTexts (int row) const
{
    if (row < 0 || row >= static_cast<int> (plan.sections.size()))
        return {};
    int first = 1;
    for (int i = 0; i < row; ++i)
        first += std::max (plan.sections[static_cast<size_t> (i)].bars, 0);
    const auto& s = plan.sections[static_cast<size_t> (row)];
    // Stays empty without bars, and paint then skips the column. A translation has to keep the
    // words FROM, DASH and TO, as they are replaced afterwards.
    juce::String range;
    if (s.bars >= 1)
        range = TRANS ("bars FROM DASH TO")
                    .replace ("FROM", juce::String (first))
                    .replace ("DASH", juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")))
                    .replace ("TO", juce::String (first + s.bars - 1));
    return { juce::String (row + 1) + ".", s.name, KesAssistant::barsText (std::max (s.bars, 0)), range };
}

void KesPlanList::paint (juce::Graphics& g)
{
    const auto font = kesFont (11.0f, juce::Font::plain);
    const int w = getWidth();
    for (int r = 0; r < static_cast<int> (plan.sections.size()); ++r)
    {
        const auto texts = rowTexts (r);
        const int y = kRowHeight * r;
        int x = 0;
        // Columns claim space from the left. At 300 px the number ends at 26, the name spans 38 to
        // 170, the length 170 to 244 and the range gets 56 px; at 100 px the name gets 62 and the
        // later columns 0.
        const int numberWidth = std::min (w, 26);
        g.setColour (juce::Colour (kesPalette::dimGlyph));
        KesNumber::draw (g, font, texts[0], { 0, y, numberWidth, kRowHeight }, juce::Justification::centredRight);
        x = std::min (numberWidth + 12, w);
        const int nameWidth = std::min (w - x, 132);
        g.setFont (font);
        g.setColour (juce::Colour (kesPalette::text));
        kesDrawText (g, texts[1], x, y, nameWidth, kRowHeight, juce::Justification::centredLeft, true);
        x += nameWidth;
        const int barsWidth = std::min (w - x, 74);
        g.setColour (juce::Colour (kesPalette::muted));
        KesNumber::draw (g, font, texts[2], { x, y, barsWidth, kRowHeight }, juce::Justification::centredLeft);
        x += barsWidth;
        if (texts[3].isNotEmpty())
        {
            g.setColour (juce::Colour (kesPalette::dimGlyph));
            KesNumber::draw (g, font, texts[3], { x, y, std::max (w - x, 0), kRowHeight }, juce::Justification::centredLeft);
        }
    }
}
