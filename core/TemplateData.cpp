// Sections are written as { key, bars, energy }; barsTotal is the sum of the section bars.
#include "core/TemplateData.h"

namespace kestro::proposal::data
{
namespace
{
// The key becomes the section's name, which isDropSection, shapeFromName and the breakdown test in
// scalePlan compare as text; a misspelt key would silently lose its rules. The shape is left for
// builtIn to fill in.
TemplateSection s (const char* key, std::int32_t bars, double energy)
{
    TemplateSection section;
    section.name = key;
    section.bars = bars;
    section.energy = energy;
    return section;
}

// Stores barsTotal as given, without checking it against the sections. templatePlan divides the
// target by it, so after changing a section length change the total too, or the scaled lengths
// miss the target before adjustment starts.
Template t (const char* id, const char* name, double bpm, std::int32_t basedOn, std::int32_t barsTotal, std::vector<TemplateSection> sections)
{
    Template result;
    result.id = id;
    result.name = name;
    result.bpm = bpm;
    result.basedOn = basedOn;
    result.barsTotal = barsTotal;
    result.sections = std::move (sections);
    return result;
}
} // namespace

// Mainstage and Progressive House share 128 BPM, so guessTemplate separates them by basedOn, and
// 126 beats 48. The id "techno" must stay in this list, as templateWithId falls back to it for an
// unknown id.
std::vector<Template> electronicTemplates()
{
    return {
        t ("techno", "Techno", 126.0, 547, 216,
           { s ("intro", 24, 30), s ("buildup", 24, 55), s ("breakdown", 16, 25), s ("drop", 32, 95), s ("breakdown", 16, 25),
             s ("drop", 24, 90), s ("breakdown", 16, 25), s ("drop", 32, 95), s ("cooldown", 16, 45), s ("outro", 16, 30) }),
        t ("trance", "Trance", 132.0, 175, 240,
           { s ("intro", 16, 30), s ("buildup", 16, 55), s ("breakdown", 32, 20), s ("drop", 24, 95), s ("cooldown", 16, 45),
             s ("breakdown", 24, 25), s ("drop", 32, 92), s ("breakdown", 16, 25), s ("drop", 32, 95), s ("cooldown", 16, 45),
             s ("outro", 16, 30) }),
        t ("techhouse", "Tech House", 124.0, 143, 224,
           { s ("intro", 16, 30), s ("buildup", 16, 55), s ("breakdown", 16, 25), s ("drop", 32, 95), s ("cooldown", 16, 45),
             s ("breakdown", 24, 25), s ("drop", 24, 90), s ("breakdown", 16, 25), s ("drop", 32, 95), s ("cooldown", 16, 45),
             s ("outro", 16, 30) }),
        t ("dnb", "Drum and Bass", 173.0, 171, 256,
           { s ("intro", 32, 30), s ("buildup", 16, 55), s ("drop", 48, 95), s ("drop", 32, 92), s ("breakdown", 16, 25),
             s ("drop", 32, 92), s ("breakdown", 16, 25), s ("drop", 48, 95), s ("outro", 16, 30) }),
        t ("mainstage", "Mainstage", 128.0, 126, 168,
           { s ("intro", 16, 30), s ("buildup", 16, 55), s ("breakdown", 24, 25), s ("drop", 24, 95), s ("breakdown", 32, 20),
             s ("drop", 24, 95), s ("cooldown", 16, 45), s ("outro", 16, 30) }),
        t ("proghouse", "Progressive House", 128.0, 48, 208,
           { s ("intro", 16, 30), s ("buildup", 16, 55), s ("breakdown", 16, 25), s ("drop", 24, 95), s ("breakdown", 16, 25),
             s ("drop", 24, 92), s ("breakdown", 40, 20), s ("drop", 24, 95), s ("cooldown", 16, 45), s ("outro", 16, 30) }),
    };
}

// Both entries have the same tempo and the same basedOn, so guessTemplate keeps whichever comes
// first, here the short one. The long form adds a 7-bar prechorus before each of the first two
// choruses: 78 + 14 = 92.
std::vector<Template> popTemplates()
{
    return {
        t ("pop", "Pop short", 118.5, 422, 78,
           { s ("intro", 4, 25), s ("verse", 12, 55), s ("chorus", 10, 95), s ("verse", 9, 55), s ("chorus", 10, 95),
             s ("bridge", 9, 40), s ("chorus", 16, 95), s ("outro", 8, 25) }),
        t ("pop2", "Pop long", 118.5, 422, 92,
           { s ("intro", 4, 25), s ("verse", 12, 55), s ("prechorus", 7, 70), s ("chorus", 10, 95), s ("verse", 9, 55),
             s ("prechorus", 7, 70), s ("chorus", 10, 95), s ("bridge", 9, 40), s ("chorus", 16, 95), s ("outro", 8, 25) }),
    };
}

// The long form comes first here and so wins the tie at 98 BPM. The short form leaves out the
// third verse and the chorus after it: 76 - 12 - 9 = 55.
std::vector<Template> hiphopTemplates()
{
    return {
        t ("hiphop", "Hip-Hop long", 98.0, 140, 76,
           { s ("intro", 4, 25), s ("verse", 15, 55), s ("chorus", 8, 95), s ("verse", 13, 55), s ("chorus", 8, 95),
             s ("verse", 12, 55), s ("chorus", 9, 95), s ("outro", 7, 25) }),
        t ("hiphop2", "Hip-Hop short", 98.0, 140, 55,
           { s ("intro", 4, 25), s ("verse", 15, 55), s ("chorus", 8, 95), s ("verse", 13, 55), s ("chorus", 8, 95),
             s ("outro", 7, 25) }),
    };
}

// Many lengths are off the four-bar grid that scalePlan snaps to: at scale 1 a 15-bar verse starts
// as 16 bars and a 9-bar chorus as 8. The long form adds a 13-bar solo before the outro: 99 + 13 =
// 112.
std::vector<Template> rockTemplates()
{
    return {
        t ("rock", "Rock short", 124.0, 124, 99,
           { s ("intro", 8, 25), s ("verse", 15, 55), s ("chorus", 9, 95), s ("verse", 11, 55), s ("chorus", 9, 95),
             s ("solo", 16, 80), s ("verse", 8, 55), s ("chorus", 15, 95), s ("outro", 8, 25) }),
        t ("rock2", "Rock long", 124.0, 124, 112,
           { s ("intro", 8, 25), s ("verse", 15, 55), s ("chorus", 9, 95), s ("verse", 11, 55), s ("chorus", 9, 95),
             s ("solo", 16, 80), s ("verse", 8, 55), s ("chorus", 15, 95), s ("solo", 13, 80), s ("outro", 8, 25) }),
    };
}
} // namespace kestro::proposal::data
