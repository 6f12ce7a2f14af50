/*
 * Turns stored and built-in templates into the records the view shows, and turns an edited section
 * list back into a stored template. On the way out, core words become display words and shapes
 * become view numbers; on the way back, sectionsFromView reverses both and saveEdit checks the
 * result before it writes. Grouping and flattening work on positions in the caller's own and
 * built-in lists, so their results hold only while those lists stay unchanged. Nothing is kept
 * between calls.
 */
#include "ui/overlays/KesTemplateRows.h"

#include "storage/KesSectionWords.h"
#include "storage/KesTemplateItems.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"

#include <numeric>

namespace
{
juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.c_str());
}

// A key the vocabulary does not know comes back as its own stored text, so such a section still
// gets a name to show.
juce::String coreWordOf (const std::string& stored, kestro::Vocabulary vocabulary)
{
    const char* word = kestro::vocabularyWordForKey (stored.c_str(), vocabulary);
    return word != nullptr ? juce::String::fromUTF8 (word) : utf8 (stored);
}
} // namespace

juce::String KesTemplateRows::groupKeyOf (const Item& item)
{
    return "genre:" + item.genreLabel.trim();
}

std::vector<KesTemplateRows::Group> KesTemplateRows::groups (const std::vector<Item>& own, const std::vector<Item>& builtIn)
{
    std::vector<Group> result;
    // Finds the group by key or appends it. The returned reference points into result, and a later
    // append may move the groups, so each use below ends within its own statement.
    auto groupFor = [&result] (const Item& item) -> Group&
    {
        const auto key = groupKeyOf (item);
        for (auto& g : result)
            if (g.key == key)
                return g;
        const auto label = item.genreLabel.trim();
        result.push_back ({ key, label.isEmpty() ? TRANS ("Other") : label, {}, {} });
        return result.back();
    };
    // The first two passes only fix the order: genres of built-in items come first, then genres
    // that only own items have. The later passes fill in the positions and find every group
    // already there.
    for (const auto& item : builtIn)
        (void) groupFor (item);
    for (const auto& item : own)
        (void) groupFor (item);
    for (int i = 0; i < static_cast<int> (own.size()); ++i)
        groupFor (own[static_cast<std::size_t> (i)]).own.push_back (i);
    for (int i = 0; i < static_cast<int> (builtIn.size()); ++i)
        groupFor (builtIn[static_cast<std::size_t> (i)]).builtIn.push_back (i);
    return result;
}

juce::String KesTemplateRows::headerText (const Group& group)
{
    // A group labelled Rock with 2 own and 5 built-in items reads "Rock  ·  7", whether it is open
    // or closed.
    return group.label + "  " + juce::String::fromUTF8 ("\xc2\xb7") + "  " + juce::String (group.own.size() + group.builtIn.size());
}

std::vector<KesTemplateRows::FlatRow> KesTemplateRows::flatRows (const std::vector<Group>& groups, const juce::StringArray& closedKeys)
{
    std::vector<FlatRow> rows;
    for (const auto& g : groups)
    {
        // A closed group still gets its header, which carries the key needed to open it again.
        rows.push_back ({ true, headerText (g), false, -1, g.key });
        if (closedKeys.contains (g.key))
            continue;
        // The number is a position in the own list here and in the built-in list below, so it has
        // meaning only together with the row's own flag.
        for (const int i : g.own)
            rows.push_back ({ false, {}, true, i, {} });
        for (const int i : g.builtIn)
            rows.push_back ({ false, {}, false, i, {} });
    }
    return rows;
}

int KesTemplateRows::totalBars (const std::vector<Section>& sections)
{
    return std::accumulate (sections.begin(), sections.end(), 0, [] (int sum, const Section& s)
                            { return sum + s.bars; });
}

std::vector<KesTemplateRows::Item> KesTemplateRows::builtInItems()
{
    std::vector<Item> items;
    for (const auto vocabulary : { kestro::Vocabulary::electronic, kestro::Vocabulary::pop, kestro::Vocabulary::hiphop, kestro::Vocabulary::rock })
        for (const auto& t : kestro::proposal::templates (vocabulary))
        {
            Item item;
            item.id = utf8 (t.id);
            item.name = utf8 (t.name);
            item.builtIn = true;
            item.genreLabel = KesCoreBridge::vocabularyName (vocabulary);
            item.genreKey = KesCoreBridge::vocabularyKey (vocabulary);
            item.totalBars = t.barsTotal;
            item.energyMeasured = true;
            for (const auto& s : t.sections)
            {
                const auto core = coreWordOf (s.name, vocabulary);
                item.sections.push_back ({ KesSectionWords::display (core.toStdString()), s.bars, s.energy,
                                           KesTemplateItems::templateShapeForView (static_cast<int> (s.shape)), s.shapeMeasured, core });
            }
            items.push_back (std::move (item));
        }
    return items;
}

std::vector<KesTemplateRows::Item> KesTemplateRows::ownItems (const std::vector<KesTemplateStore::Entry>& entries,
                                                              const std::vector<KesCustomGenres::Genre>& genres)
{
    std::vector<Item> items;
    for (const auto& e : entries)
    {
        Item item;
        item.id = utf8 (e.tmpl.id);
        item.name = utf8 (e.tmpl.name);
        item.sourceName = e.sourceName;
        item.totalBars = e.tmpl.barsTotal;
        item.energyMeasured = e.energyMeasured;
        // A template whose genre cannot be resolved keeps this vocabulary, so its section keys
        // still go through a lookup, while its genre label and key stay empty. It then falls into
        // the "Other" group.
        auto vocabulary = kestro::Vocabulary::electronic;
        std::vector<KesCustomGenres::Genre::Word> words;
        bool custom = false;
        const auto resolved = KesGenreKey::resolve (e.genre, genres);
        if (resolved.found)
        {
            item.genreLabel = resolved.name;
            item.genreKey = e.genre;
            vocabulary = resolved.vocabulary;
            custom = resolved.custom;
            words = resolved.words;
        }
        else if (e.genre.isNotEmpty())
            juce::Logger::writeToLog ("Templates | unknown genre key | " + item.id + " | " + e.genre);
        for (const auto& s : e.tmpl.sections)
        {
            const auto core = coreWordOf (s.name, vocabulary);
            // Only a custom genre brings its own display words; the core word is kept beside them
            // so that the section can be mapped back when it is saved.
            const auto display = custom ? KesSectionWords::display (core.toStdString(), words) : KesSectionWords::display (core.toStdString());
            item.sections.push_back ({ display, s.bars, s.energy, KesTemplateItems::templateShapeForView (static_cast<int> (s.shape)),
                                       s.shapeMeasured, core });
        }
        items.push_back (std::move (item));
    }
    return items;
}

// Maps each row to a core name and then to a vocabulary key. The first word without a key stops
// the loop, so after false out holds just the sections before it and must not be used.
bool KesTemplateRows::sectionsFromView (const std::vector<Section>& rows, std::vector<kestro::proposal::TemplateSection>& out, juce::String& refused)
{
    out.clear();
    for (const auto& r : rows)
    {
        const auto core = KesSectionWords::coreNameForRow (r.word, r.coreWord);
        const char* key = kestro::vocabularyKeyForWord (core.toRawUTF8());
        if (key == nullptr)
        {
            refused = r.word;
            return false;
        }
        kestro::proposal::TemplateSection s;
        s.name = key;
        s.bars = r.bars;
        s.energy = r.energy;
        s.shape = static_cast<kestro::proposal::SectionShape> (KesTemplateItems::templateShapeFromView (r.shape));
        s.shapeMeasured = r.shapeMeasured;
        out.push_back (s);
    }
    return true;
}

// Reads the template afresh from the store and lets the view supply only the sections; name, row
// and bar total come from the stored entry. Each check returns its message before anything is
// written, and the empty text at the end means success.
juce::String KesTemplateRows::saveEdit (KesDatabase& database, const juce::String& id, const std::vector<Section>& rows)
{
    if (! database.isOpen())
        return "The template library is not open.";
    // An empty list is turned away here too, with the same message as a template that is not the
    // user's own.
    if (! KesTemplateStore::isUserId (id) || rows.empty())
        return "Only your own templates can be changed.";
    KesTemplateStore store (database);
    const auto entries = store.all();
    const auto found = std::find_if (entries.begin(), entries.end(), [&id] (const KesTemplateStore::Entry& e)
                                     { return utf8 (e.tmpl.id) == id; });
    if (found == entries.end())
        return "That template is no longer in the library.";
    std::vector<kestro::proposal::TemplateSection> sections;
    juce::String refused;
    if (! sectionsFromView (rows, sections, refused))
        return "\"" + refused + "\" is not a section name this genre knows.";
    const int sum = std::accumulate (sections.begin(), sections.end(), 0, [] (int total, const auto& s)
                                     { return total + s.bars; });
    // An edit may move bars between sections but not change the length. With 32 bars stored, rows
    // of 16 and 12 give 28 and are refused.
    if (sum != found->tmpl.barsTotal)
        return "The bars add up to " + juce::String (sum) + " instead of " + juce::String (found->tmpl.barsTotal) + ".";
    auto tmpl = found->tmpl;
    tmpl.sections = sections;
    if (! store.update (found->row, utf8 (found->tmpl.name), tmpl))
        return "The library refused the write.";
    return {};
}
