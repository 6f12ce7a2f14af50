/*
 * Builds a template from a song form and maps forms to and from their ids. The form table supplies
 * id, name and part letters, while the vocabulary's first template lends tempo and, where it has a
 * section of the same key, energy and shape. Section lengths come from the form weights, never
 * from that base template.
 */
#include "core/SongForms.h"

#include "core/SongFormData.h"

namespace kestro::proposal
{
namespace
{
// Values outside 1..3 fall back to row 0, so the index stays inside the four-row table; a longer
// table needs a higher limit here.
std::size_t rowOf (SongForm form)
{
    const int value = static_cast<int> (form);
    return value >= 1 && value <= 3 ? static_cast<std::size_t> (value) : 0;
}

// A section of the form: the base template's first section of that key lends energy and shape.
TemplateSection basedOn (const Template& base, const char* key, std::int32_t weight, double defaultEnergy)
{
    TemplateSection section;
    section.name = key;
    section.bars = weight;
    for (const auto& found : base.sections)
    {
        if (found.name == key)
        {
            section.energy = found.energy;
            section.shape = found.shape;
            section.shapeMeasured = found.shapeMeasured;
            return section;
        }
    }
    // The base has no such section, so the shape follows from the key and is marked as not
    // measured.
    section.energy = defaultEnergy;
    section.shape = shapeFromName (key);
    section.shapeMeasured = false;
    return section;
}
} // namespace

std::string songFormId (SongForm form)
{
    return data::kSongForms[rowOf (form)].id;
}

bool songFormFromId (std::string_view id, SongForm& form)
{
    // The row index becomes the enum value, so table order must match SongForm. An unknown id
    // leaves form untouched.
    for (std::size_t i = 0; i < data::kSongForms.size(); ++i)
    {
        if (id == data::kSongForms[i].id)
        {
            form = static_cast<SongForm> (i);
            return true;
        }
    }
    return false;
}

Template songFormTemplate (SongForm form, Vocabulary vocabulary)
{
    const auto& row = data::kSongForms[rowOf (form)];
    const auto& list = templates (vocabulary);
    // front() requires a non-empty template list.
    const Template& base = list.front();
    const bool electronic = vocabulary == Vocabulary::electronic;
    const auto& weights = data::kSongFormWeights;

    Template result;
    result.id = row.id;
    result.name = row.name;
    result.bpm = base.bpm;
    result.basedOn = base.basedOn;
    result.sections.push_back (basedOn (base, "intro", weights.intro, data::kIntroEnergy));
    for (const char* part = row.parts; *part != '\0'; ++part)
    {
        // Letters other than A and B count as part C.
        if (*part == 'A')
            result.sections.push_back (basedOn (base, electronic ? data::kElectronicA : data::kSongA, weights.a, data::kPartEnergy));
        else if (*part == 'B')
            result.sections.push_back (basedOn (base, electronic ? data::kElectronicB : data::kSongB, weights.b, data::kPartEnergy));
        else
            result.sections.push_back (basedOn (base, data::kPartC, weights.c, data::kPartEnergy));
    }
    result.sections.push_back (basedOn (base, "outro", weights.outro, data::kOutroEnergy));
    // AABA adds 1 + 4 * 2 + 1 = 10, ABABCB 1 + 5 * 2 + 1 + 1 = 13.
    for (const auto& section : result.sections)
        result.barsTotal += section.bars;
    return result;
}
} // namespace kestro::proposal
