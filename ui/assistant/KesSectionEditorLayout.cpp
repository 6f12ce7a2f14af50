/*
 * Works out where everything sits, from fixed offsets and the current size. The area methods are
 * computed on each call and store nothing, so painting, hit tests and resized agree without a
 * shared cache; zoomLabelBounds is the one rectangle that resized keeps.
 */
#include "ui/assistant/KesSectionEditor.h"

namespace
{
constexpr int kSide = 16;
constexpr int kHeaderTop = 2;
constexpr int kHeaderHeight = 40;
// Must equal the pieces laid out in resized: 24 + 2 + 74 + 2 + 24 = 126.
constexpr int kZoomGroup = 126;
constexpr int kZoomButton = 24;
constexpr int kZoomLabel = 74;
constexpr int kZoomHeight = 22;
constexpr int kPlaySize = 31;
constexpr int kRulerTop = 44;
constexpr int kRulerHeight = 51;
constexpr int kPictureTop = 95;
// Must stay the sum of the two heights below, 20 + 48, so that the legend ends where the footer
// begins.
constexpr int kBelowPicture = 68; // legend and footer
constexpr int kLegendHeight = 20;
constexpr int kFooterHeight = 48;
constexpr int kButtonHeight = 32;
constexpr int kButtonGap = 8;
} // namespace

juce::Rectangle<int> KesSectionEditor::headerArea() const
{
    return { kSide, kHeaderTop, getWidth() - 2 * kSide, kHeaderHeight };
}

juce::Rectangle<int> KesSectionEditor::rulerArea() const
{
    return { kSide, kRulerTop, getWidth() - 2 * kSide, kRulerHeight };
}

juce::Rectangle<int> KesSectionEditor::pictureArea() const
{
    // At a height of 300 the picture gets 300 - 95 - 68 = 137 pixels. At 163 or less it is 0,
    // never negative.
    const int h = getHeight() - kPictureTop <= kBelowPicture ? 0 : getHeight() - kPictureTop - kBelowPicture;
    return { kSide, kPictureTop, getWidth() - 2 * kSide, h };
}

juce::Rectangle<int> KesSectionEditor::legendArea() const
{
    return { kSide, pictureArea().getBottom(), getWidth() - 2 * kSide, kLegendHeight };
}

juce::Rectangle<int> KesSectionEditor::footerArea() const
{
    return { kSide, getHeight() - kFooterHeight, getWidth() - 2 * kSide, kFooterHeight };
}

void KesSectionEditor::resized()
{
    const auto header = headerArea();
    // The zoom group at the header's right; on a narrow row each piece takes what is left.
    int x = header.getRight() - std::min (kZoomGroup, std::max (header.getWidth(), 0));
    const int right = header.getRight();
    // Each call moves x on, so the calls must run from left to right. With a header 68 wide, the
    // minus button takes 24, the gap 2, the label the last 42, and the plus button gets width 0.
    const auto piece = [&] (int width)
    {
        const int w = std::max (std::min (width, right - x), 0);
        const juce::Rectangle<int> r (x, kHeaderTop, w, kZoomHeight);
        x += w;
        return r;
    };
    zoomOut.setBounds (piece (kZoomButton));
    x += std::min (2, std::max (right - x, 0));
    zoomLabelBounds = piece (kZoomLabel);
    x += std::min (2, std::max (right - x, 0));
    zoomIn.setBounds (piece (kZoomButton));
    play.setBounds (header.getX() + 12, 6, kPlaySize, kPlaySize);

    ruler.setBounds (rulerArea());

    const int W = getWidth();
    const int buttonY = getHeight() - 40;
    const int saveWidth = std::min (save.getPreferredWidth(), std::max (W - 2 * kSide, 0));
    save.setBounds (W - kSide - saveWidth, buttonY, saveWidth, kButtonHeight);
    const int confirmWidth = std::min (confirm.getPreferredWidth(), std::max (W - 2 * kSide, 0));
    confirm.setBounds (W - kSide - confirmWidth, buttonY, confirmWidth, kButtonHeight);
    const int checkWidth = check.getPreferredWidth();
    // Placed from the confirm button's left edge, so confirm needs its bounds first.
    check.setBounds (confirm.getX() - kButtonGap - checkWidth, buttonY, checkWidth, kButtonHeight);
    updateRuler();
}
