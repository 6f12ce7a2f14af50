// The texts of the version cards: a plan's shape, how a card differs from card 1, the dice text,
// and the pass that makes the cards of one bar tell themselves apart. Free functions without
// state; message thread (texts pass through the translation lookup).
#pragma once

#include "core/ProposalTypes.h"
#include "ui/arrange/KesVersionCard.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace KesVersionText
{
/** The first letter of each plan section, capitalised and joined ("IBDBDO"); empty for no sections. */
[[nodiscard]] juce::String shape (const std::vector<kestro::proposal::PlanSection>& sections);

/** The 1-based bars at which a and b play differently (any lane's gain or source bar, or one ends before the other). */
[[nodiscard]] std::vector<int> differingBars (const kestro::proposal::Result& a, const kestro::proposal::Result& b);

/** "same bars as LABEL", "differs at bar NUM", "differs at bars LIST" (up to three places) or
    "differs at COUNT places from bar NUM". */
[[nodiscard]] juce::String difference (const kestro::proposal::Result& result, const kestro::proposal::Result& first, const juce::String& firstLabel);

/** "no dice" for seed 0, else "dice NUM". */
[[nodiscard]] juce::String dice (std::int64_t seed);

/** Cards other than the original whose subtitle and result line equal another card's get their dice
    text (when not empty) added to the result line. diceTexts has one entry per card. */
void distinguish (std::vector<KesVersionCard::Data>& cards, const std::vector<juce::String>& diceTexts);
} // namespace KesVersionText
