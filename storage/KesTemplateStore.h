// The user's own templates in the library database (tables templates and template_sections),
// handed out as the proposal engine's template records under ids "user:" + row id.
// Message thread only (the database's connection). Nothing throws: failures are 0 or false.
// Stored texts are read as untrusted: any bytes come back as valid UTF-8, numbers are kept in range.
#pragma once

#include "core/Templates.h"
#include "storage/KesDatabase.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class KesTemplateStore
{
public:
    /** One user template as read. */
    struct Entry
    {
        std::int64_t row = 0;
        kestro::proposal::Template tmpl; // id "user:" + row, basedOn 1
        juce::String sourcePath;
        juce::String sourceName;
        std::int64_t madeAt = 0;   // milliseconds since 1970
        std::int64_t lastUsed = 0; // 0 when never used
        bool energyMeasured = false;
        juce::String genre; // vocabulary key or custom genre id; empty for none
    };

    explicit KesTemplateStore (KesDatabase& database) : db (database) {}

    /** True when the id begins with "user:". */
    [[nodiscard]] static bool isUserId (const juce::String& id);
    /** "user:" + row in decimal. */
    [[nodiscard]] static juce::String idForRow (std::int64_t row);
    /** The row of "user:" + decimal digits; 0 for anything else (also for digits beyond 64 bits). */
    [[nodiscard]] static std::int64_t rowFromId (const juce::String& id);

    /** Every template, most recently used (or made, when never used) first, ties by descending row. */
    [[nodiscard]] std::vector<Entry> all();
    /** The sections of a template by position; an unknown shape text reads as flat. */
    [[nodiscard]] std::vector<kestro::proposal::TemplateSection> sectionsOf (std::int64_t row);
    /** Inserts the sections under a template row, words stored as their vocabulary keys; true for none. */
    bool writeSections (std::int64_t row, const std::vector<kestro::proposal::TemplateSection>& sections);

    /** A new template (one transaction); its row, or 0 for an empty name or on failure. */
    std::int64_t add (const juce::String& name, const kestro::proposal::Template& tmpl, const juce::String& sourcePath,
                      const juce::String& sourceName, bool energyMeasured, const juce::String& genre);
    bool rename (std::int64_t row, const juce::String& name);
    bool setGenre (std::int64_t row, const juce::String& genre);
    /** Replaces name, tempo, length and sections together; false when the row does not exist. */
    bool update (std::int64_t row, const juce::String& name, const kestro::proposal::Template& tmpl);
    /** A copy named old name + " copy"; its row, or 0. */
    std::int64_t duplicate (std::int64_t row);
    bool remove (std::int64_t row);
    /** Sets the time of last use to now. */
    bool touch (std::int64_t row);

    /** The template of any id. A user id without a stored template with sections gives "techno" and found false. */
    [[nodiscard]] kestro::proposal::Template resolve (const juce::String& id, bool& found);

private:
    [[nodiscard]] bool connected() const noexcept { return db.isOpen(); }
    [[nodiscard]] sqlite3* connection() const noexcept { return db.getConnection(); }
    [[nodiscard]] int changes() const noexcept;

    KesDatabase& db;
};
