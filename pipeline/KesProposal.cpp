/*
 * Feeds loaded tracks and their analysis to the proposal engine and reduces what comes back to
 * strips, cards and a same-or-different answer. Building, template lookup and version cards all
 * start from makeInput, so they see the song the same way. Settings go in beside that input, and
 * applySectionThinning is what fills their thinning fields beforehand. Results can then go to
 * toPlanStrip for display or to sameResult for comparison.
 */
#include "pipeline/KesProposal.h"

#include "core/BuildProposal.h"
#include "core/BuildState.h"
#include "storage/KesSectionWords.h"

namespace KesProposal
{
namespace
{
constexpr double kLightEntryStep = 5.0;
constexpr double kMediumEntryStep = 10.0;
constexpr double kStrongEntryStep = 20.0;
constexpr std::int32_t kThinnedMinAudible = 3; // stems a thinned section keeps audible
// Has the same value as the constant above but feeds another field, and only while thinning is
// off, so the two can change independently.
constexpr std::int32_t kPlainFirstSectionMinAudible = 3;
} // namespace

kestro::proposal::Result build (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                const kestro::proposal::Settings& settings, const std::string& templateId,
                                bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan)
{
    return kestro::proposal::buildProposal (makeInput (tracks, analysis, templateId, templateChosenByHand, vocabulary, tmpl, handPlan),
                                            settings);
}

std::string chosenTemplateId (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis, const std::string& templateId,
                              bool templateChosenByHand, kestro::Vocabulary vocabulary, const kestro::proposal::Template& tmpl)
{
    // The empty hand plan means the returned id cannot depend on one.
    const auto input = makeInput (tracks, analysis, templateId, templateChosenByHand, vocabulary, tmpl, {});
    // makeInput keeps used tracks only, so a song whose loaded tracks are all unused also ends
    // here.
    if (input.tracks.empty() || input.bars == 0)
        return {};
    return kestro::proposal::chosenTemplate (input, nullptr).id;
}

std::vector<BuiltVersion> buildVersions (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis,
                                         const kestro::proposal::Settings& settings, const std::string& templateId,
                                         bool templateChosenByHand, kestro::Vocabulary vocabulary,
                                         const kestro::proposal::Template& tmpl, const std::vector<std::int32_t>& handPlan,
                                         std::size_t wanted, std::size_t* candidateCount)
{
    // One input serves the candidate search and every rebuild below, so the cards differ only
    // through their settings.
    const auto input = makeInput (tracks, analysis, templateId, templateChosenByHand, vocabulary, tmpl, handPlan);
    const auto candidates = kestro::proposal::buildVersionCandidates (input, settings);
    // Written before selection and rebuilding, so it can be larger than the number of cards
    // returned.
    if (candidateCount != nullptr)
        *candidateCount = candidates.size();

    std::vector<BuiltVersion> cards;
    for (const auto& version : kestro::proposal::selectVersions (candidates, wanted))
    {
        // A fresh copy per version: seed, target and depth are replaced, every other setting stays
        // the caller's, and nothing carries over from the previous card.
        auto own = settings;
        own.seed = version.seed;
        own.targetBars = version.targetBars;
        own.breakdownDepth = static_cast<kestro::proposal::BreakdownDepth> (version.depth);
        auto result = kestro::proposal::buildProposal (input, own);
        if (! result.built)
        {
            juce::Logger::writeToLog ("Proposal | second build failed, card dropped | seed " + juce::String (version.seed)
                                      + " | target " + juce::String (version.targetBars)
                                      + " | depth " + kestro::proposal::breakdownDepthWord (own.breakdownDepth));
            // No other candidate takes the dropped one's place: with four versions selected and
            // one failed build, three cards come back.
            continue;
        }
        cards.push_back ({ version, std::move (result) });
    }
    return cards;
}

std::vector<kestro::proposal::PlanSection> appTemplatePlan (const kestro::proposal::Template& tmpl, std::int32_t bars)
{
    return kestro::proposal::templatePlan (tmpl, bars, true);
}

Strip toPlanStrip (const kestro::proposal::Result& result)
{
    Strip strip;
    if (! result.built)
        return strip;
    // The name is decoded as UTF-8 because juce::String's plain char constructor expects ASCII.
    strip.title = juce::String::fromUTF8 (result.note.templateName.c_str());
    strip.count = static_cast<std::int32_t> (result.changes.size());
    for (const auto& section : result.planSections)
    {
        // Plan sections carry keys, not display words; the lookup uses the electronic vocabulary
        // whichever one the proposal was built with.
        const auto* word = kestro::vocabularyWordForKey (section.name.c_str(), kestro::Vocabulary::electronic);
        strip.sections.push_back ({ KesSectionWords::display (word), section.bars });
    }
    return strip;
}

Strip originalPlan (const KesAnalysis::Result& analysis)
{
    Strip strip;
    strip.title = "Original";
    strip.count = static_cast<std::int32_t> (analysis.diagnosis.items.size());
    // Both bar numbers are inclusive, hence the + 1: a section from bar 9 to bar 16 is 8 bars
    // long.
    for (const auto& section : analysis.sections.sections)
        strip.sections.push_back ({ KesSectionWords::display (section.name), section.to - section.from + 1 });
    return strip;
}

bool sameResult (const kestro::proposal::Result& a, const kestro::proposal::Result& b)
{
    // The sizes must match before the loops below, which index b with a's counts.
    if (a.planSections.size() != b.planSections.size() || a.lanes.size() != b.lanes.size() || a.endBar != b.endBar)
        return false;
    for (std::size_t i = 0; i < a.planSections.size(); ++i)
    {
        const auto& x = a.planSections[i];
        const auto& y = b.planSections[i];
        if (x.name != y.name || x.from != y.from || x.to != y.to)
            return false;
    }
    // A missing or unset source bar (below 1) plays the bar itself.
    const auto sourceAt = [] (const kestro::proposal::Lane& lane, std::size_t index)
    {
        // Index 4 with no entry, or with an entry of 0, gives bar 5, so an unset source equals one
        // that names its own bar.
        const auto bar = index < lane.sourceBars.size() ? lane.sourceBars[index] : 0;
        return bar >= 1 ? bar : static_cast<std::int32_t> (index + 1);
    };
    // Lanes are paired by position, so the same lanes in another order count as different.
    for (std::size_t k = 0; k < a.lanes.size(); ++k)
    {
        const auto& x = a.lanes[k];
        const auto& y = b.lanes[k];
        if (x.gains.size() != y.gains.size())
            return false;
        for (std::size_t i = 0; i < x.gains.size(); ++i)
        {
            // The comparison is exact, without tolerance. A not-a-number gain differs even from
            // itself, so a result holding one is not the same as its own copy.
            if (! (x.gains[i] == y.gains[i]))
                return false;
            // The gains are equal by now, so testing x covers both. In a silent bar, sources 3 and
            // 7 still count as the same.
            if (x.gains[i] > 0.0f && sourceAt (x, i) != sourceAt (y, i))
                return false;
        }
    }
    return true;
}

kestro::proposal::BreakdownDepth breakdownDepthForMenu (std::int32_t index)
{
    switch (index)
    {
        case 1:
            return kestro::proposal::BreakdownDepth::Percussion;
        case 2:
            return kestro::proposal::BreakdownDepth::WithoutKick;
        default:
            return kestro::proposal::BreakdownDepth::Carrier;
    }
}

std::int32_t breakdownDepthMenuIndex (kestro::proposal::BreakdownDepth depth)
{
    const auto value = static_cast<std::int32_t> (depth);
    // Reads the enum's numeric value, while breakdownDepthForMenu names the enumerators; the two
    // stay inverse only as long as Percussion is 1 and WithoutKick is 2.
    return value == 1 || value == 2 ? value : 0;
}

void applySectionThinning (kestro::proposal::Settings& settings, std::int32_t level)
{
    // All five fields are written on every call, so switching levels leaves nothing behind from
    // the previous one. Level 3 gives thinning on, step 20, minimums 3 and 0, stagger on; level 0
    // gives thinning off, step 10, minimums 0 and 3, stagger off.
    const bool on = level >= 1 && level <= 3;
    settings.thinSections = on;
    settings.entryStep = level == 1 ? kLightEntryStep : level == 3 ? kStrongEntryStep
                                                                   : kMediumEntryStep;
    settings.minAudible = on ? kThinnedMinAudible : 0;
    settings.firstSectionMinAudible = on ? 0 : kPlainFirstSectionMinAudible;
    settings.stagger = on;
}

std::int32_t sectionThinningForKey (const juce::String& key)
{
    const auto word = key.trim().toLowerCase();
    if (word == "off")
        return 0;
    if (word == "light")
        return 1;
    if (word == "medium")
        return 2;
    if (word == "strong")
        return 3;
    // Callers need to catch -1 themselves: applySectionThinning would treat it as off, whereas
    // sectionThinningWord would call it "medium".
    return -1;
}

juce::String sectionThinningWord (std::int32_t level)
{
    switch (level)
    {
        case 0:
            return "off";
        case 1:
            return "light";
        case 3:
            return "strong";
        // Level 2 has no case of its own and shares this branch with out-of-range levels.
        default:
            return "medium";
    }
}

std::int32_t longestTarget (const KesAnalysis::Result& analysis)
{
    // These are the same analysis values that makeInput hands the engine as bars, barSeconds and
    // loop, so the limit and a build rest on the same measurements.
    return kestro::proposal::longestTargetBars (analysis.measurement.bars, analysis.measurement.barSeconds, analysis.loop.recommended);
}
} // namespace KesProposal
