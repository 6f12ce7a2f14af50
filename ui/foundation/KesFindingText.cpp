/*
 * Renders a phrase tree from the leaves up, with literals ending the recursion.
 */
#include "ui/foundation/KesFindingText.h"

#include "core/DiagnosePhrases.h"

#include <string>
#include <vector>

juce::String KesFindingText::piece (const kestro::diagnose::Phrase& phrase)
{
    if (phrase.kind == kestro::diagnose::Phrase::kLiteral)
        return juce::String::fromUTF8 (phrase.text.c_str());

    std::vector<std::string> args;
    args.reserve (phrase.args.size());
    for (const auto& arg : phrase.args)
        args.push_back (piece (arg).toStdString());

    // The lookup needs the unfilled template as its key, so translation comes before filling.
    const auto translated = juce::translate (juce::String::fromUTF8 (phrase.text.c_str())).toStdString();
    return juce::String::fromUTF8 (kestro::diagnose::fill (translated, args).c_str());
}
