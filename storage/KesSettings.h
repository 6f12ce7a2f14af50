// Typed access to "settings.json" in the data folder. Holds no values: every read parses the file
// anew, every write re-reads it, sets one key and rewrites the whole file through a temporary
// sibling, so hand edits are seen at once and unknown keys survive. Message thread only; no lock.
// The file is outside input: wrong types convert as the framework's variant converts them, then
// each getter's rule clamps, snaps or replaces the value; a damaged file is set aside and defaults used.
#pragma once

#include "storage/KesCheckedWrite.h"
#include "storage/KesJson.h"
#include "storage/KesPaths.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

class KesSettings
{
public:
    /** Settings of the user's data folder (KesPaths::standard), created with its parents when missing. */
    KesSettings()
        : KesSettings (KesPaths::standard().root)
    {
    }

    /** Settings of the given data folder, created with its parents when missing. */
    explicit KesSettings (juce::File dataFolderToUse)
        : dataFolder (std::move (dataFolderToUse))
    {
        (void) dataFolder.createDirectory();
    }

    [[nodiscard]] const juce::File& getDataFolder() const noexcept { return dataFolder; }

    /** The settings file, "settings.json" in the data folder. */
    [[nodiscard]] juce::File getFile() const { return dataFolder.getChildFile ("settings.json"); }

    /** The file's top-level object; a new empty object when the file is missing or damaged (a damaged file is set aside and logged). */
    [[nodiscard]] juce::var load() const
    {
        const auto file = getFile();
        if (! file.existsAsFile())
            return new juce::DynamicObject();

        juce::var parsed;
        if (KesJson::parseFile (file, kMaxFileBytes, kMaxNesting, parsed).wasOk() && parsed.getDynamicObject() != nullptr)
            return parsed;

        auto aside = file.getSiblingFile (file.getFileName() + ".kaputt-" + juce::String (juce::Time::currentTimeMillis()));
        if (aside.exists())
            aside = aside.getNonexistentSibling();
        (void) file.moveFileTo (aside);
        juce::Logger::writeToLog ("Settings | unreadable " + file.getFileName() + " set aside as " + aside.getFileName());
        return new juce::DynamicObject();
    }

    /** The 20 keys of a fresh file with their defaults, in the order a fresh file lists them. */
    [[nodiscard]] static std::vector<std::pair<juce::Identifier, juce::var>> defaults()
    {
        return {
            { "uiScaleFactor", 1.0 },
            { "previewVolumeDb", 0.0 },
            { "clickEnabled", false },
            { "audioDeviceState", juce::String() },
            { "windowState", juce::String() },
            { "uiLanguage", "auto" },
            { "sectionVocabulary", "electronic" },
            { "arrangementTemplate", "techno" },
            { "templateNumbersShown", true },
            { "tooltipsEnabled", true },
            { "reopenLastSession", true },
            { "trackSortOrder", "name" },
            { "trackHeadWidth", 312 },
            { "sideDockWidth", 356 },
            { "sideDockCollapsed", false },
            { "energyStripCollapsed", false },
            { "findingsStripCollapsed", false },
            { "trackCacheEnabled", true },
            { "trackCacheLimitGb", 8 },
            { "tourSeen", false },
        };
    }

    /** Sets one key (kept in its place, or appended) and rewrites the file; a failed rewrite leaves the old file as it was. */
    void write (const char* key, const juce::var& value) const
    {
        auto object = load();
        object.getDynamicObject()->setProperty (key, value);
        rewrite (object);
    }

    /** Adds every default key the file lacks (one rewrite for all); how many were added. */
    [[nodiscard]] int fillInMissingKeys() const
    {
        auto object = load();
        auto* properties = object.getDynamicObject();
        int added = 0;
        for (const auto& [key, value] : defaults())
        {
            if (! properties->hasProperty (key))
            {
                properties->setProperty (key, value);
                ++added;
            }
        }
        if (added > 0)
            rewrite (object);
        return added;
    }

    /** "auto", "en", "de", "fr" or "es" as given (case-sensitive); "auto" for anything else. */
    [[nodiscard]] static juce::String sanitiseLanguage (const juce::String& text)
    {
        for (const char* code : { "auto", "en", "de", "fr", "es" })
            if (text == code)
                return text;
        return "auto";
    }

    /** The track-cache limits offered, in gigabytes: 2, 4, 8, 16, 32. */
    [[nodiscard]] static const std::vector<int>& cacheLimitStepsGb()
    {
        static const std::vector<int> steps{ 2, 4, 8, 16, 32 };
        return steps;
    }

    /** The largest cache step not above the value; 2 when the value is below 2. */
    [[nodiscard]] static int sanitiseCacheLimitGb (int gigabytes)
    {
        int result = cacheLimitStepsGb().front();
        for (const int step : cacheLimitStepsGb())
            if (step <= gigabytes)
                result = step;
        return result;
    }

    /** One label per cache step ("2 GB" … "32 GB"), not translated. */
    [[nodiscard]] static juce::StringArray cacheLimitLabels()
    {
        juce::StringArray labels;
        for (const int step : cacheLimitStepsGb())
            labels.add (juce::String (step) + " GB");
        return labels;
    }

    /** Interface scale, 0.5 .. 3.0; 1.0 by default. */
    [[nodiscard]] double getUiScale() const { return readNumber ("uiScaleFactor", 1.0, 0.5, 3.0); }

    /** Preview volume in decibels, -30 .. +12; 0 by default. */
    [[nodiscard]] double getPreviewVolumeDecibels() const { return readNumber ("previewVolumeDb", 0.0, kMinVolumeDb, kMaxVolumeDb); }
    void setPreviewVolumeDecibels (double decibels) const
    {
        write ("previewVolumeDb", std::isnan (decibels) ? 0.0 : std::clamp (decibels, kMinVolumeDb, kMaxVolumeDb));
    }

    [[nodiscard]] bool getClickEnabled() const { return readBool ("clickEnabled", false); }

    /** The audio device manager's saved state (XML text) as stored; empty by default. */
    [[nodiscard]] juce::String getAudioDeviceState() const { return readText ("audioDeviceState", {}); }
    void setAudioDeviceState (const juce::String& xmlText) const { write ("audioDeviceState", xmlText); }

    /** The window's saved bounds text as stored; empty by default. */
    [[nodiscard]] juce::String getWindowState() const { return readText ("windowState", {}); }

    [[nodiscard]] juce::String getUiLanguage() const { return sanitiseLanguage (readText ("uiLanguage", "auto")); }
    void setUiLanguage (const juce::String& code) const { write ("uiLanguage", sanitiseLanguage (code)); }

    /** A built-in vocabulary key or a custom genre id ("genre:…"); "electronic" for anything else. */
    [[nodiscard]] juce::String getVocabulary() const { return sanitiseVocabulary (readText ("sectionVocabulary", "electronic")); }
    void setVocabulary (const juce::String& key) const { write ("sectionVocabulary", sanitiseVocabulary (key)); }

    /** The chosen template id as stored (also an empty one); "techno" by default. */
    [[nodiscard]] juce::String getArrangementTemplate() const { return readText ("arrangementTemplate", "techno"); }
    void setArrangementTemplate (const juce::String& id) const { write ("arrangementTemplate", id.isEmpty() ? juce::String ("techno") : id); }

    [[nodiscard]] bool getTemplateNumbersShown() const { return readBool ("templateNumbersShown", true); }

    [[nodiscard]] bool getTooltipsEnabled() const { return readBool ("tooltipsEnabled", true); }
    void setTooltipsEnabled (bool enabled) const { write ("tooltipsEnabled", enabled); }

    [[nodiscard]] bool getReopenLastSession() const { return readBool ("reopenLastSession", true); }
    void setReopenLastSession (bool reopen) const { write ("reopenLastSession", reopen); }

    /** "name" or "role"; "name" for anything else. */
    [[nodiscard]] juce::String getTrackSort() const { return sanitiseSort (readText ("trackSortOrder", "name")); }
    void setTrackSort (const juce::String& order) const { write ("trackSortOrder", sanitiseSort (order)); }

    /** Track head width in pixels, 1 .. 4096; 312 by default. */
    [[nodiscard]] int getTrackHeadWidth() const { return readWhole ("trackHeadWidth", 312, 1, kMaxWidth); }

    /** Side dock width in pixels, 1 .. 4096; 356 by default. */
    [[nodiscard]] int getSideDockWidth() const { return readWhole ("sideDockWidth", 356, 1, kMaxWidth); }

    [[nodiscard]] bool getSideDockCollapsed() const { return readBool ("sideDockCollapsed", false); }
    [[nodiscard]] bool getEnergyStripCollapsed() const { return readBool ("energyStripCollapsed", false); }
    [[nodiscard]] bool getFindingsStripCollapsed() const { return readBool ("findingsStripCollapsed", false); }

    /** The arrange screen's layout as the user leaves it; widths are clamped to 1 .. 4096 pixels. */
    void setTrackHeadWidth (int pixels) const { write ("trackHeadWidth", std::clamp (pixels, 1, kMaxWidth)); }
    void setSideDockWidth (int pixels) const { write ("sideDockWidth", std::clamp (pixels, 1, kMaxWidth)); }
    void setSideDockCollapsed (bool collapsed) const { write ("sideDockCollapsed", collapsed); }
    void setEnergyStripCollapsed (bool collapsed) const { write ("energyStripCollapsed", collapsed); }
    void setFindingsStripCollapsed (bool collapsed) const { write ("findingsStripCollapsed", collapsed); }

    [[nodiscard]] bool getTrackCacheEnabled() const { return readBool ("trackCacheEnabled", true); }
    void setTrackCacheEnabled (bool enabled) const { write ("trackCacheEnabled", enabled); }

    /** Track-cache limit in gigabytes, snapped down to a cache step; 8 by default. */
    [[nodiscard]] int getTrackCacheLimitGb() const
    {
        return sanitiseCacheLimitGb (readWhole ("trackCacheLimitGb", 8, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    void setTrackCacheLimitGb (int gigabytes) const { write ("trackCacheLimitGb", sanitiseCacheLimitGb (gigabytes)); }

    /** The snapped track-cache limit in bytes (gigabytes times 2^30). */
    [[nodiscard]] std::int64_t getTrackCacheLimitBytes() const { return std::int64_t{ getTrackCacheLimitGb() } << 30; }

    [[nodiscard]] bool getTourSeen() const { return readBool ("tourSeen", false); }

    /** The remembered Loopcloud sample folder; empty by default (no entry in a fresh file). */
    [[nodiscard]] juce::String getLoopcloudFolder() const { return readText ("loopcloudFolder", {}); }

    /** The program version whose update notice the user declined; empty by default (no entry in a fresh file). */
    [[nodiscard]] juce::String getDismissedUpdateVersion() const { return readText ("dismissedUpdateVersion", {}); }

private:
    static constexpr double kMinVolumeDb = -30.0;
    static constexpr double kMaxVolumeDb = 12.0;
    static constexpr int kMaxWidth = 4096; // pixels
    static constexpr int kDecimalPlaces = 15; // the most the JSON writer keeps of a number

    // The framework's parser recurses once per nested array or object; deeper files are treated
    // as damaged so a hostile file cannot exhaust the stack.
    static constexpr int kMaxNesting = 64;
    static constexpr juce::int64 kMaxFileBytes = 4 * 1024 * 1024; // far above any settings file the program writes

    juce::File dataFolder;

    [[nodiscard]] juce::var read (const char* key, const juce::var& fallback) const
    {
        return load().getProperty (key, fallback);
    }

    [[nodiscard]] double readNumber (const char* key, double fallback, double low, double high) const
    {
        const double value = read (key, fallback);
        return std::isnan (value) ? fallback : std::clamp (value, low, high);
    }

    // A whole number as the variant converts it (fractions truncated), clamped before the cast so
    // huge values never overflow; texts go through their number value for the same reason.
    [[nodiscard]] int readWhole (const char* key, int fallback, int low, int high) const
    {
        const auto value = read (key, fallback);
        if (value.isInt())
            return std::clamp (static_cast<int> (value), low, high);
        const double number = value;
        if (std::isnan (number))
            return fallback;
        return static_cast<int> (std::clamp (std::trunc (number), static_cast<double> (low), static_cast<double> (high)));
    }

    [[nodiscard]] bool readBool (const char* key, bool fallback) const { return static_cast<bool> (read (key, fallback)); }

    [[nodiscard]] juce::String readText (const char* key, const juce::String& fallback) const { return read (key, fallback).toString(); }

    [[nodiscard]] static juce::String sanitiseVocabulary (const juce::String& key)
    {
        for (const char* builtIn : { "electronic", "pop", "hiphop", "rock" })
            if (key == builtIn)
                return key;
        return key.startsWith ("genre:") ? key : juce::String ("electronic");
    }

    [[nodiscard]] static juce::String sanitiseSort (const juce::String& order)
    {
        return order == "role" ? order : juce::String ("name");
    }

    // Multi-line JSON, CR LF line ends, UTF-8 without a byte-order mark, moved over the file only
    // once fully written (the checked write).
    void rewrite (const juce::var& object) const
    {
        juce::MemoryOutputStream bytes;
        if (! bytes.writeText (juce::JSON::toString (object, false, kDecimalPlaces), false, false, "\r\n"))
            return;
        (void) KesCheckedWrite::replace (getFile(), bytes.getData(), bytes.getDataSize());
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSettings)
};
