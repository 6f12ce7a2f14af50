#include "tests/support/TextProbe.h"

namespace kestro::test
{
namespace
{
// A software renderer that can tell where its current coordinates lie in the image.
class MappingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    [[nodiscard]] juce::Rectangle<float> toImage (juce::Rectangle<float> r) const
    {
        const auto& t = stack->transform;
        const auto device = t.isOnlyTranslated ? r.translated (static_cast<float> (t.offset.x), static_cast<float> (t.offset.y)) : r.transformedBy (t.complexTransform);
        return device.translated (static_cast<float> (layerOrigin.x), static_cast<float> (layerOrigin.y));
    }

    // A transparency layer (a component drawn at less than full alpha) draws into an image of its own
    // whose origin lies at the clip's corner: the offsets are kept so its texts map back to the image.
    void beginTransparencyLayer (float opacity) override
    {
        const auto corner = stack->clip != nullptr ? stack->clip->getClipBounds().getPosition() : juce::Point<int>();
        layers.push_back (corner);
        layerOrigin += corner;
        juce::LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
    }

    void endTransparencyLayer() override
    {
        juce::LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
        if (! layers.empty())
        {
            layerOrigin -= layers.back();
            layers.pop_back();
        }
    }

private:
    std::vector<juce::Point<int>> layers;
    juce::Point<int> layerOrigin;
};

constexpr float kSlack = 0.75f; // glyph bounds are fractional; half a pixel and a little more is rounding
constexpr float kCross = 1.0f;
} // namespace

TextProbe::TextProbe()
{
    previous = KesTextFit::setObserver (this);
}

TextProbe::~TextProbe()
{
    KesTextFit::setObserver (previous);
}

std::vector<ProbedText> TextProbe::render (juce::Component& component, float scale)
{
    texts.clear();
    juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt (static_cast<float> (component.getWidth()) * scale)),
                       std::max (1, juce::roundToInt (static_cast<float> (component.getHeight()) * scale)), true);
    {
        MappingRenderer renderer (image);
        renderer.addTransform (juce::AffineTransform::scale (scale));
        juce::Graphics g (renderer);
        component.paintEntireComponent (g, true);
    }
    return texts;
}

void TextProbe::textDrawn (juce::Graphics& g, const KesTextFit::Drawn& drawn)
{
    ProbedText t;
    t.drawn = drawn;
    if (auto* renderer = dynamic_cast<MappingRenderer*> (&g.getInternalContext()))
    {
        const auto clip = renderer->toImage (g.getClipBounds().toFloat());
        t.box = renderer->toImage (drawn.box);
        const auto whole = renderer->toImage (drawn.inked);
        t.inked = whole.getIntersection (clip);
        t.visible = ! t.inked.isEmpty();
        t.clippedWidth = t.visible ? whole.getWidth() - t.inked.getWidth() : 0.0f;
    }
    texts.push_back (t);
}

juce::String TextProbe::faultOf (const ProbedText& text)
{
    const auto& d = text.drawn;
    if (! text.visible && ! d.shortened)
        return {};
    if (d.shortened && ! d.ellipsis && (d.allowedToOverflow || ! d.inked.isEmpty()))
        return "cut without an ellipsis"; // a box too small for even the ellipsis leaves its text out
    if (d.inked.isEmpty())
        return {};
    if (text.clippedWidth > 1.0f)
        return "cut by the edge of its view (" + juce::String (text.clippedWidth, 1) + " px hidden)";
    if (d.inked.getX() < d.box.getX() - kSlack || d.inked.getRight() > d.box.getRight() + kSlack)
        return "drawn " + juce::String (d.inked.getWidth(), 1) + " px wide in a box of " + juce::String (d.box.getWidth(), 1);
    return {};
}

std::vector<std::pair<ProbedText, ProbedText>> TextProbe::overlaps (const std::vector<ProbedText>& texts)
{
    std::vector<std::pair<ProbedText, ProbedText>> found;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
        {
            if (! texts[i].visible || ! texts[j].visible)
                continue;
            const auto cross = texts[i].inked.getIntersection (texts[j].inked);
            if (cross.getWidth() > kCross && cross.getHeight() > kCross)
                found.emplace_back (texts[i], texts[j]);
        }
    return found;
}
} // namespace kestro::test
