// The template manager's view records: one item per template with its sections, the genre groups the
// list shows and its flat rows; the own items read from the template store and an edited section list
// checked and written back. Value functions; the store functions run on the message thread.
#pragma once

#include "storage/KesCustomGenres.h"
#include "storage/KesTemplateStore.h"

#include <juce_core/juce_core.h>

#include <vector>

struct KesTemplateRows
{
    struct Section
    {
        juce::String word; // display word
        int bars = 0;
        double energy = 0.0; // 0..100
        int shape = 0; // 0 flat, 1 rising, 2 falling
        bool shapeMeasured = false;
        juce::String coreWord;

        bool operator== (const Section&) const = default;
    };

    struct Item
    {
        juce::String id, name;
        bool builtIn = false;
        juce::String sourceName;
        juce::String genreLabel, genreKey;
        int totalBars = 0;
        bool energyMeasured = false;
        std::vector<Section> sections;
    };

    struct Group
    {
        juce::String key; // "genre:" + trimmed label
        juce::String label; // trimmed label, or the translated "Other"
        std::vector<int> own, builtIn;
    };

    struct FlatRow
    {
        bool header = false;
        juce::String text; // headers only
        bool own = false;
        int item = -1;
        juce::String groupKey; // headers only
    };

    /** Groups in order of first appearance, built-in items first. */
    [[nodiscard]] static std::vector<Group> groups (const std::vector<Item>& own, const std::vector<Item>& builtIn);
    /** A header per group, then its own and built-in items when the group is open. */
    [[nodiscard]] static std::vector<FlatRow> flatRows (const std::vector<Group>& groups, const juce::StringArray& closedKeys);
    /** Label, two blanks, a middle dot, two blanks and the number of items. */
    [[nodiscard]] static juce::String headerText (const Group& group);
    /** The key of the group an item falls into. */
    [[nodiscard]] static juce::String groupKeyOf (const Item& item);
    [[nodiscard]] static int totalBars (const std::vector<Section>& sections);

    /** Every built-in template of every vocabulary, grouped under its vocabulary's name. */
    [[nodiscard]] static std::vector<Item> builtInItems();
    /** The own templates in store order, their genres resolved against the custom genres (an unknown key is
        logged and listed without a genre). */
    [[nodiscard]] static std::vector<Item> ownItems (const std::vector<KesTemplateStore::Entry>& entries,
                                                     const std::vector<KesCustomGenres::Genre>& genres);

    /** Checks and stores the edited sections of an own template; empty on success, else the reason the
        edit was refused (the stored template is then unchanged). */
    [[nodiscard]] static juce::String saveEdit (KesDatabase& database, const juce::String& id, const std::vector<Section>& rows);
    /** The core sections of rows; false and the refused display word when a word names no section. */
    static bool sectionsFromView (const std::vector<Section>& rows, std::vector<kestro::proposal::TemplateSection>& out, juce::String& refused);
};
