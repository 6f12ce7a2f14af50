/*
 * Joins a number and its noun; 0 and -1 take the plural.
 */
#include "ui/foundation/KesCount.h"

juce::String kesCount (int n, const juce::String& singular, const juce::String& plural)
{
    return juce::String (n) + " " + juce::translate (n == 1 ? singular : plural);
}
