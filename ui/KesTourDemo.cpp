/*
 * Builds three placeholder version cards through one shared lambda, so that they differ only in
 * title, texts, the original flag and the level of their flat energy curve.
 */
#include "ui/KesTourDemo.h"

namespace
{
constexpr int kCurveCells = 48;

// The height of each card's flat curve, so the three read as quiet, lower and higher.
constexpr float kOriginalLevel = 0.55f;
constexpr float kFewerLevel = 0.42f;
constexpr float kDeepLevel = 0.66f;
} // namespace

std::vector<KesVersionCard::Data> KesTourDemo::cards (int bars)
{
    const int n = bars < 2 ? 1 : bars;
    const auto length = TRANS ("NUM bars").replace ("NUM", juce::String (n));
    // For 64 bars and 2 drops the untranslated text reads "64 bars · 2 drops". The separator is
    // given as UTF-8 bytes, so it does not depend on the source file's encoding.
    const auto withDrops = [&length] (int drops)
    { return length + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + juce::String (drops) + " " + TRANS ("drops"); };
    const auto card = [] (const char* title, const juce::String& subtitle, const juce::String& detail, bool original, float level)
    {
        KesVersionCard::Data data;
        data.title = title;
        data.subtitle = subtitle;
        data.resultLine = detail;
        data.original = original;
        // Every cell gets the same level, which makes the curve flat.
        data.energyCurve.assign (kCurveCells, level);
        return data;
    };
    return {
        card ("Original", TRANS ("demo material"), length, true, kOriginalLevel),
        card ("Version 2", TRANS ("demo rebuild - fewer breakdowns"), withDrops (2), false, kFewerLevel),
        card ("Version 3", TRANS ("demo rebuild - deep breakdown"), withDrops (3), false, kDeepLevel),
    };
}
