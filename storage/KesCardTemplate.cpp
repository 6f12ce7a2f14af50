/*
 * Turns a version's planned sections back into a reusable template and builds the texts around
 * saving it. The conversion walks plan and template side by side, checks that the sections join
 * without gaps, and takes only the lengths from the plan. The remaining functions depend on their
 * arguments and the current translation alone.
 */
#include "storage/KesCardTemplate.h"

bool KesCardTemplate::fromCard (const kestro::proposal::Template& tmpl,
                                const std::vector<kestro::proposal::PlanSection>& planSections,
                                int versionBars, kestro::proposal::Template& result, juce::String& error)
{
    // Equal counts make the shared index i valid for both lists in the loop below.
    if (planSections.empty() || planSections.size() != tmpl.sections.size())
    {
        error = TRANS ("This version does not follow its template section by section.");
        return false;
    }

    std::vector<kestro::proposal::TemplateSection> sections;
    sections.reserve (planSections.size());
    // Bars covered so far, in a wide type so that extreme bar numbers cannot overflow the sums.
    long long running = 0;
    for (std::size_t i = 0; i < planSections.size(); ++i)
    {
        const auto& plan = planSections[i];
        if (plan.name != tmpl.sections[i].name)
        {
            error = TRANS ("This version's sections do not match its template.");
            return false;
        }
        if (plan.to < plan.from)
        {
            error = TRANS ("A section of this version has no bars.");
            return false;
        }
        // Bars count from 1 and both ends are included. Sections 1 to 8 and 9 to 24 pass: after
        // the first, running is 8 and the next must start at 9. A gap or an overlap fails here.
        if (static_cast<long long> (plan.from) != running + 1)
        {
            error = TRANS ("The sections of this version do not follow each other.");
            return false;
        }
        const long long bars = static_cast<long long> (plan.to) - plan.from + 1;
        if (bars < 4)
        {
            error = TRANS ("A section of this version is shorter than four bars.");
            return false;
        }
        // Copies the whole template section, so everything but its length carries over unchanged.
        auto section = tmpl.sections[i];
        section.bars = static_cast<std::int32_t> (bars);
        sections.push_back (std::move (section));
        running += bars;
    }

    // The sections must fill the version exactly; in the example above versionBars has to be 24.
    if (static_cast<long long> (versionBars) != running)
    {
        error = TRANS ("This version is too short for its template's sections.");
        return false;
    }

    // Built apart and moved into result last, so no failure leaves result half filled. The id and
    // name are not copied from tmpl.
    kestro::proposal::Template made;
    made.bpm = tmpl.bpm;
    made.basedOn = 1;
    made.barsTotal = versionBars;
    made.sections = std::move (sections);
    result = std::move (made);
    return true;
}

juce::String KesCardTemplate::suggestedName (const juce::String& versionName, const juce::String& second)
{
    const auto name = versionName.trim();
    const auto extra = second.trim();
    // "Mix" with "House" gives "Mix (House)"; a second text of spaces alone adds nothing, not even
    // empty brackets.
    return extra.isEmpty() ? name : name + " (" + extra + ")";
}

juce::String KesCardTemplate::lockedReason (int state)
{
    switch (state)
    {
        case static_cast<int> (CardState::NoVersionPicked):
            return TRANS ("Pick a version first. The import assistant saves the original's sections");
        case static_cast<int> (CardState::NoTemplateSections):
            return TRANS ("This version has no template sections to save");
        case static_cast<int> (CardState::FullMix):
            return TRANS ("A full mix has no versions to save as a template");
        case static_cast<int> (CardState::CanSave):
            return {};
        // NothingLoaded and numbers outside the enum both end up at the general text below.
        default:
            break;
    }
    return TRANS ("Load stems and pick a version first");
}

juce::String KesCardTemplate::sourceLine (const juce::String& versionName, const kestro::proposal::Template& tmpl,
                                          const juce::String& templateName)
{
    // One pass over the translated text, so a name holding a placeholder word stays as it is.
    const juce::String words[] = { "VERSION", "COUNT", "BARS", "TEMPLATE" };
    const juce::String values[] = { versionName, juce::String (static_cast<juce::int64> (tmpl.sections.size())),
                                    juce::String (tmpl.barsTotal), templateName };
    // A translation must keep the four capital words unchanged, as they are matched exactly and
    // with regard to case. Their order is free, since each is looked for at every position.
    const auto text = TRANS ("From VERSION: the section lengths you see on the ruler, COUNT sections, BARS bars. Energy and shape come from TEMPLATE");
    juce::String out;
    for (int i = 0; i < text.length();)
    {
        bool replaced = false;
        for (int w = 0; w < 4 && ! replaced; ++w)
            if (text.substring (i).startsWith (words[w]))
            {
                // Values go straight to out and are not scanned again: a version named "BARS"
                // stays "BARS". The index skips the placeholder, 5 characters for "COUNT",
                // whatever the length of its value.
                out << values[w];
                i += words[w].length();
                replaced = true;
            }
        if (! replaced)
            out << text.substring (i, i + 1);
        // After a replacement i already stands behind the placeholder; one more step would swallow
        // the next character.
        i += replaced ? 0 : 1;
    }
    return out;
}
