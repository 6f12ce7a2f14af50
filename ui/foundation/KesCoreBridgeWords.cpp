/*
 * Answers questions about templates and genres: a template's sections and energy curve at a wanted
 * length, the template names and ids of a genre, the sentence that explains a guess, and the
 * genres' own names and words. Template plans come through stretched, which gives an empty plan
 * when the result does not end on the target bar, so callers get an empty strip or curve instead
 * of a partial one. A genre's list position and its enum value are the same number, and the name
 * tables and casts here rely on that.
 */
#include "ui/foundation/KesCoreBridge.h"

#include "core/Templates.h"
#include "pipeline/KesProposal.h"
#include "storage/KesSectionWords.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Both arrays are indexed by the numeric value of kestro::Vocabulary, so their order must follow
// the enum. The names are for display; the keys are what vocabularyFromKey matches.
constexpr std::array<const char*, 4> kVocabularyNames { "Electronic", "Pop", "Hip-Hop", "Rock" };
constexpr std::array<const char*, 4> kVocabularyKeys { "electronic", "pop", "hiphop", "rock" };

// The list index of a vocabulary: its value, Electronic's for values outside the list.
std::size_t indexOf (kestro::Vocabulary vocabulary)
{
    const auto value = static_cast<int> (vocabulary);
    return value >= 1 && value <= 3 ? static_cast<std::size_t> (value) : 0;
}
using Plan = std::vector<kestro::proposal::PlanSection>;

// A plan fits when it is not empty and its last bar is exactly the target.
bool fits (const Plan& plan, int targetBars)
{
    if (plan.empty())
        return false;
    std::int32_t last = plan.front().to;
    // Takes the largest end over all sections, so the order does not matter: ends of 16, 48 and 32
    // give 48.
    for (const auto& s : plan)
        last = std::max (last, s.to);
    return last == targetBars;
}

// The template stretched to the target; empty when it does not fit.
Plan stretched (const kestro::proposal::Template& tmpl, int targetBars)
{
    // Targets of zero or less stop here, so a non-empty plan also tells the caller that targetBars
    // can size a vector.
    if (targetBars <= 0)
        return {};
    auto plan = KesProposal::appTemplatePlan (tmpl, targetBars);
    return fits (plan, targetBars) ? plan : Plan {};
}

// One value per bar, with the energy percentage scaled by 1/100. Bars count from 1 and both ends
// are included: a section from 9 to 16 with energy 70 fills indices 8 to 15 with 0.7. Clamping to
// 1..targetBars keeps the index inside the curve, bars outside all sections stay 0, and where
// sections overlap the later one wins.
std::vector<float> flatCurve (const Plan& plan, int targetBars)
{
    std::vector<float> curve (static_cast<std::size_t> (targetBars), 0.0f);
    for (const auto& s : plan)
        for (int bar = std::max (s.from, 1); bar <= std::min (s.to, targetBars); ++bar)
            curve[static_cast<std::size_t> (bar - 1)] = static_cast<float> (s.energy / 100.0);
    return curve;
}
} // namespace

KesPlanStrip::Plan KesCoreBridge::templatePlan (const kestro::proposal::Template& tmpl, int targetBars)
{
    KesPlanStrip::Plan strip;
    const auto plan = stretched (tmpl, targetBars);
    if (plan.empty())
        return strip;
    strip.title = juce::String::fromUTF8 (tmpl.name.c_str());
    for (const auto& s : plan)
        strip.sections.push_back ({ KesSectionWords::display (s.name), s.bars });
    return strip;
}

KesPlanStrip::Plan KesCoreBridge::templatePlan (const std::string& templateId, int targetBars)
{
    return templatePlan (kestro::proposal::templateWithId (templateId), targetBars);
}

std::vector<float> KesCoreBridge::templateCurve (const kestro::proposal::Template& tmpl, int targetBars,
                                                 const std::vector<std::int32_t>* handLengths)
{
    auto plan = stretched (tmpl, targetBars);
    if (targetBars >= 1 && handLengths != nullptr)
    {
        auto use = kestro::proposal::HandPlanUse::none;
        auto hand = kestro::proposal::handPlanFor (tmpl, *handLengths, targetBars, use, true);
        // Only these two results replace the stretched template; with another one the plan from
        // above stays. A hand plan that is chosen but misses the target gives an empty curve, not
        // a return to the template.
        if (use == kestro::proposal::HandPlanUse::exact || use == kestro::proposal::HandPlanUse::stretched)
            plan = fits (hand, targetBars) ? std::move (hand) : Plan {};
    }
    return plan.empty() ? std::vector<float> {} : flatCurve (plan, targetBars);
}

std::vector<float> KesCoreBridge::templateCurve (const std::string& templateId, int targetBars)
{
    return templateCurve (kestro::proposal::templateWithId (templateId), targetBars);
}

// Unlike templateCurve, a section may slope: 0.125 below to 0.125 above its energy when Rising,
// the reverse for shapes other than Rising and Flat. A Rising section of 4 bars with energy 60
// runs from 0.475 to 0.725 and yields 0.50625, 0.56875, 0.63125 and 0.69375.
std::vector<float> KesCoreBridge::templateCurveShaped (const kestro::proposal::Template& tmpl, int targetBars)
{
    const auto plan = stretched (tmpl, targetBars);
    if (plan.empty())
        return {};
    std::vector<float> curve (static_cast<std::size_t> (targetBars), 0.0f);
    for (std::size_t i = 0; i < plan.size(); ++i)
    {
        const auto& s = plan[i];
        // A section that ends before it starts has no bars; skipping it keeps n at 1 or more for
        // the division below.
        if (s.from > s.to)
            continue;
        // Shapes are matched to plan sections by position; plan sections beyond the template's own
        // list count as Flat.
        const auto shape = i < tmpl.sections.size() ? tmpl.sections[i].shape : kestro::proposal::SectionShape::Flat;
        const double g = s.energy / 100.0;
        const double n = s.to - s.from + 1;
        double start = g;
        double end = g;
        if (shape == kestro::proposal::SectionShape::Rising)
        {
            // Near the limits the clamp flattens the slope: energy 95 rises from 0.825 to 1.0, not
            // to 1.075.
            start = std::clamp (g - 0.125, 0.0, 1.0);
            end = std::clamp (g + 0.125, 0.0, 1.0);
        }
        else if (shape != kestro::proposal::SectionShape::Flat)
        {
            start = std::clamp (g + 0.125, 0.0, 1.0);
            end = std::clamp (g - 0.125, 0.0, 1.0);
        }
        for (int bar = std::max (s.from, 1); bar <= std::min (s.to, targetBars); ++bar)
        {
            // The added 0.5 samples the middle of each bar. The offset counts from the unclamped
            // s.from, so cutting a section at the curve's edge leaves the slope of its other bars
            // unchanged.
            const double value = shape == kestro::proposal::SectionShape::Flat ? g : start + (bar - s.from + 0.5) / n * (end - start);
            curve[static_cast<std::size_t> (bar - 1)] = static_cast<float> (value);
        }
    }
    return curve;
}

juce::String KesCoreBridge::guessSentence (double bpm, kestro::Vocabulary vocabulary)
{
    // The guess uses the exact tempo; rounding affects only the number in the sentence.
    const auto guess = kestro::proposal::guessTemplate (bpm, vocabulary);
    const auto genre = vocabularyName (vocabulary);
    // Halves go to the even neighbour under the default rounding mode.
    const auto tempo = juce::String (static_cast<juce::int64> (std::nearbyint (bpm)));
    if (guess.found)
        return "Guessed " + genre + ": " + tempo + " BPM is close to " + juce::String::fromUTF8 (guess.name.c_str()) + ".";
    return "Guessed " + genre + ": no template is near " + tempo + " BPM. The genre only picks the words.";
}

juce::StringArray KesCoreBridge::templateNames (kestro::Vocabulary vocabulary)
{
    juce::StringArray names;
    for (const auto& t : kestro::proposal::templates (vocabulary))
        names.add (juce::String::fromUTF8 (t.name.c_str()));
    return names;
}

// Positions follow the same list as templateNames, so a row picked there maps back to its id. A
// position outside the list gives an empty string.
std::string KesCoreBridge::templateIdAt (int position, kestro::Vocabulary vocabulary)
{
    const auto& list = kestro::proposal::templates (vocabulary);
    if (position < 0 || static_cast<std::size_t> (position) >= list.size())
        return {};
    return list[static_cast<std::size_t> (position)].id;
}

juce::StringArray KesCoreBridge::vocabularyNames()
{
    juce::StringArray names;
    for (const auto* name : kVocabularyNames)
        names.add (name);
    return names;
}

kestro::Vocabulary KesCoreBridge::vocabularyAt (int index)
{
    // Indices 0 to 3 come back unchanged through vocabularyIndex; others fall back to electronic.
    return index >= 0 && index <= 3 ? static_cast<kestro::Vocabulary> (index) : kestro::Vocabulary::electronic;
}

int KesCoreBridge::vocabularyIndex (kestro::Vocabulary vocabulary)
{
    return static_cast<int> (indexOf (vocabulary));
}

juce::String KesCoreBridge::vocabularyName (kestro::Vocabulary vocabulary)
{
    return kVocabularyNames[indexOf (vocabulary)];
}

juce::String KesCoreBridge::vocabularyKey (kestro::Vocabulary vocabulary)
{
    return kVocabularyKeys[indexOf (vocabulary)];
}

kestro::Vocabulary KesCoreBridge::vocabularyFromKey (const juce::String& key)
{
    // The comparison is exact and case-sensitive, so a display name such as "Hip-Hop" is not a key
    // and ends in the fallback.
    for (std::size_t i = 0; i < kVocabularyKeys.size(); ++i)
        if (key == kVocabularyKeys[i])
            return static_cast<kestro::Vocabulary> (i);
    return kestro::Vocabulary::electronic;
}

juce::StringArray KesCoreBridge::vocabularyWords (kestro::Vocabulary vocabulary)
{
    juce::StringArray words;
    std::size_t count = 0;
    const auto* entries = kestro::vocabularyEntries (vocabulary, count);
    for (std::size_t i = 0; entries != nullptr && i < count; ++i)
        words.add (juce::String::fromUTF8 (entries[i].word));
    return words;
}

juce::StringArray KesCoreBridge::allVocabularyWords()
{
    juce::StringArray words;
    // Words are gathered in genre order and keep their first place. The false makes the duplicate
    // test case-sensitive, so two spellings that differ in case both stay.
    for (int i = 0; i < 4; ++i)
        for (const auto& word : vocabularyWords (vocabularyAt (i)))
            words.addIfNotAlreadyThere (word, false);
    return words;
}
