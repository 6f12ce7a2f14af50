#include "ui/arrange/KesMoreVersionsTile.h"

std::vector<KesVersionActions::Item> KesVersionActions::menu (bool variableLengths, bool analysisAvailable)
{
    return { { 0, juce::translate ("Try different lengths"), variableLengths, false, false },
             { 1, juce::translate (juce::String::fromUTF8 ("Choose another template \xe2\x80\xa6")), false, false, false },
             { 2, juce::translate ("Start over"), false, ! analysisAvailable, true } };
}

KesMoreVersionsTile::Part KesMoreVersionsTile::partIn (juce::Point<int> p, int w, int h)
{
    if (p.x >= w - std::min (w, kCaretWidth) && p.x < w && p.y >= 0 && p.y < h)
        return menuPart;
    if (p.x >= kSimilarWidth && p.y >= 0 && p.x < w - kCaretWidth && p.y < h)
        return wild;
    return similar;
}

KesMoreVersionsTile::Part KesMoreVersionsTile::classify (const juce::ModifierKeys& mods, Part part)
{
    return (part == menuPart || mods.isPopupMenu()) ? menuPart : part;
}
