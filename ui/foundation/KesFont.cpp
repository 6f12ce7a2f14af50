/*
 * Makes a font whose final size comes from withPointHeight, which overrides the constructor's
 * height.
 */
#include "ui/foundation/KesFont.h"

juce::Font kesFont (float points, int styleFlags)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), points, styleFlags).withPointHeight (points);
}
