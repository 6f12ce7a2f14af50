// Renders a component the way the screen would (at an interface scale) while hearing every text the
// drawing helpers draw, with its box and inked bounds mapped to the rendered image's pixels and cut
// to the clip it was drawn in. Message thread.
#pragma once

#include "ui/foundation/KesTextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kestro::test
{
struct ProbedText
{
    KesTextFit::Drawn drawn; // in the drawing component's own coordinates
    juce::Rectangle<float> box; // in image pixels
    juce::Rectangle<float> inked; // in image pixels, cut to the clip
    float clippedWidth = 0.0f; // how much of the inked width the clip hides, in image pixels
    bool visible = false; // some of the inked bounds lie inside the clip
};

class TextProbe : private KesTextFit::Observer
{
public:
    TextProbe();
    ~TextProbe() override;

    /** Paints the component and its children at the scale into a fresh image; returns what was drawn. */
    std::vector<ProbedText> render (juce::Component& component, float scale);

    /** Why a drawn text is wrong: wider than its box, or cut without the ellipsis; empty when fine. */
    [[nodiscard]] static juce::String faultOf (const ProbedText& text);
    /** The pairs of visible texts whose inked bounds cross by more than a pixel each way. */
    [[nodiscard]] static std::vector<std::pair<ProbedText, ProbedText>> overlaps (const std::vector<ProbedText>& texts);

private:
    void textDrawn (juce::Graphics& g, const KesTextFit::Drawn& drawn) override;

    KesTextFit::Observer* previous = nullptr;
    std::vector<ProbedText> texts;
};
} // namespace kestro::test
