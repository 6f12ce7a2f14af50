/*
 * Turns live components into captioned pictures and lays them out as one PNG per sheet. A sheet
 * renders each component the moment it is added and stores the image with its row number, so later
 * changes to the component do not reach earlier cells. Hover and press shots first move the
 * component into a test window, act on it there, and then put it back. Layout waits until render,
 * which measures all rows before drawing; Gallery::save calls it and counts the outcome.
 */
#include "tests/gallery/KesGallery.h"

#include "tests/support/GuiEvents.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

namespace kestro::gallery
{
namespace
{
constexpr int kMargin = 16;
// Includes 4 pixels of space between the caption text and the image below it.
constexpr int kCaptionHeight = 18;
constexpr int kTitleHeight = 30;
constexpr int kGap = 14;

// Puts the component into a test window for the duration of `act`, keeping its parent and position.
void inWindow (juce::Component& component, const std::function<void (kestro::test::TestWindow&)>& act)
{
    auto* parent = component.getParentComponent();
    const auto bounds = component.getBounds();
    // The index keeps the component's place in the stacking order, so that it returns between the
    // same siblings.
    const auto index = parent != nullptr ? parent->getIndexOfChildComponent (&component) : -1;
    if (parent != nullptr)
        parent->removeChildComponent (&component);
    {
        // The inner scope destroys the window before the component goes back to its parent below.
        kestro::test::TestWindow window (component);
        act (window);
    }
    component.setBounds (bounds);
    if (parent != nullptr)
        parent->addChildComponent (component, index);
}
} // namespace

Sheet::Sheet (juce::String sheetTitle)
    : title (std::move (sheetTitle))
{
}

void Sheet::add (const juce::String& caption, juce::Component& component)
{
    cells.push_back ({ caption, kestro::test::renderComponent (component), row });
}

void Sheet::addHovered (const juce::String& caption, juce::Component& component, juce::Point<int> point, int settleMs)
{
    inWindow (component, [&] (kestro::test::TestWindow& window)
              {
        window.move (component, point);
        // Hover effects need messages and timers to run, so the loop is pumped before the picture
        // is taken.
        kestro::test::pumpMessages (settleMs);
        add (caption, component);
        window.leave(); });
}

void Sheet::addPressed (const juce::String& caption, juce::Component& component, juce::Point<int> point)
{
    inWindow (component, [&] (kestro::test::TestWindow& window)
              {
        window.press (component, point);
        // Taken between press and release, while the button is still down.
        add (caption, component);
        window.release (component, point);
        window.leave();
        // Let press animations settle before the next shot.
        kestro::test::pumpMessages (200); });
}

void Sheet::newRow()
{
    // Moves on only if the current row has a cell, so repeated calls leave no blank rows between
    // cells.
    if (! cells.empty() && cells.back().row == row)
        ++row;
}

juce::Image Sheet::render() const
{
    // Row heights and the widest row.
    std::vector<int> rowHeights (static_cast<size_t> (row + 1), 0);
    // Starts at the left margin. Two 56-pixel swatches with narrower captions give 16 + 70 + 70 =
    // 156, plus 16 on the right = 172, which the minimum below raises to 200.
    std::vector<int> rowWidths (static_cast<size_t> (row + 1), kMargin);
    const auto captionFont = kesFont (10.0f, juce::Font::plain);
    for (const auto& c : cells)
    {
        const auto r = static_cast<size_t> (c.row);
        const auto w = std::max (c.image.getWidth(), static_cast<int> (std::ceil (captionFont.getStringWidthFloat (c.caption))));
        rowWidths[r] += w + kGap;
        rowHeights[r] = std::max (rowHeights[r], c.image.getHeight() + kCaptionHeight);
    }
    const auto width = std::max (*std::max_element (rowWidths.begin(), rowWidths.end()) + kMargin, 200);
    auto height = kTitleHeight + kMargin;
    for (const auto h : rowHeights)
        height += h + kGap;

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (kesPalette::windowBackground));
    g.setColour (juce::Colour (kesPalette::text));
    g.setFont (kesFont (13.0f, juce::Font::bold));
    g.drawText (title, kMargin, 0, width - 2 * kMargin, kTitleHeight, juce::Justification::centredLeft, false);

    g.setFont (captionFont);
    int y = kTitleHeight;
    size_t next = 0;
    for (int r = 0; r <= row; ++r)
    {
        int x = kMargin;
        // One pass over the cells is enough, because row never decreases and the cells are
        // therefore already sorted by it.
        for (; next < cells.size() && cells[next].row == r; ++next)
        {
            const auto& c = cells[next];
            g.setColour (juce::Colour (kesPalette::muted));
            g.drawText (c.caption, x, y, std::max (c.image.getWidth(), 400), kCaptionHeight - 4, juce::Justification::bottomLeft, false);
            g.drawImageAt (c.image, x, y + kCaptionHeight);
            x += std::max (c.image.getWidth(), static_cast<int> (std::ceil (captionFont.getStringWidthFloat (c.caption)))) + kGap;
        }
        y += rowHeights[static_cast<size_t> (r)] + kGap;
    }
    return image;
}

Gallery::Gallery (juce::File target)
    : folder (std::move (target))
{
    folder.createDirectory();
}

bool Gallery::save (const juce::String& name, const Sheet& sheet)
{
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto ok = out.openedOk() && png.writeImageToStream (sheet.render(), out);
    ++(ok ? numWritten : numFailed);
    return ok;
}
} // namespace kestro::gallery
