/*
 * Checks how the settings pages are built from a plain state record and how an edited row is
 * written back to the settings file. Building turns the state into pages, groups and rows; each
 * row carries a fixed English key next to its translated title. Storing looks at that key and the
 * row's live value, so it works in whichever language the window is shown. The conversions between
 * slider position, decibels and display text are checked at their limits too.
 */
#include "ui/overlays/KesSettingsPages.h"
#include "storage/KesLocalisation.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Kind = KesSettingsWindow::Kind;

// The chosen indices are all non-zero, so a row that ignored the state and stayed at 0 would fail
// the tests that use it.
KesSettingsPages::State sampleState()
{
    KesSettingsPages::State s;
    s.scaleLabels = { "50%", "100%", "200%" };
    s.scaleIndex = 1;
    s.deviceNames = { "Built-in", "Interface" };
    s.deviceIndex = 1;
    s.tooltipsOn = false;
    s.reopenLastSession = true;
    s.trackCacheOn = false;
    s.cacheLimitIndex = 2;
    s.languageIndex = 3;
    s.previewVolume = 0.25f;
    s.volumeText = "-19.5 dB";
    return s;
}

// Returns the first row with this key, searching pages, groups and rows in order, or null if there
// is none, in which case pageOut is left untouched. The pointer leads into pages, so it is valid
// only while that vector lives unchanged.
const KesSettingsWindow::Row* findRow (const std::vector<KesSettingsWindow::Page>& pages, const juce::String& key, int* pageOut = nullptr)
{
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const auto& g : pages[p].groups)
            for (const auto& r : g.rows)
                if (r.key == key)
                {
                    if (pageOut != nullptr)
                        *pageOut = static_cast<int> (p);
                    return &r;
                }
    return nullptr;
}

TEST (KesSettingsPages, EveryRowOfEveryPage)
{
    const auto pages = KesSettingsPages::build (sampleState());
    ASSERT_EQ (pages.size(), 3u);
    EXPECT_EQ (pages[0].title, "Interface");
    EXPECT_EQ (pages[0].description, "How big the window is, and which keys do what.");
    EXPECT_EQ (pages[1].title, "Audio");
    EXPECT_EQ (pages[1].description, "Where the preview plays and how loud.");
    EXPECT_EQ (pages[2].title, "Support");
    EXPECT_EQ (pages[2].description, "Where the files are, and how to reach me.");

    // The descriptions are compared by their beginning only, so a long text can be cut short here.
    // An empty button text means that the row must have no button label.
    const struct
    {
        int page;
        const char* group;
        const char* key;
        int kind;
        const char* descriptionStart;
        const char* button;
    } rows[] = {
        { 0, "Display", "Interface scale", Kind::Dropdown, "The whole window, 50 to 300 per cent.", "" },
        { 0, "Display", "Tooltips", Kind::Switch, "Short hints while the pointer rests on a control.", "" },
        { 0, "Language", "Interface language", Kind::Pills, "Every text of the interface is shown in the chosen language.", "" },
        { 0, "On start", "Reopen last project", Kind::Switch, "On start, reopen the last project (stems, loop, or Loopcloud session)", "" },
        { 0, "Shortcuts", "Keyboard", Kind::TextOnly, "Space plays and stops. F steps to the next finding. + and \u2212 zoom", "" },
        { 1, "Output", "Output device", Kind::Dropdown, "Used for previewing stems and arrangements.", "" },
        { 1, "Output", "Preview volume", Kind::Slider, "The same level as the slider in the transport bar.", "" },
        { 2, "Report", "Diagnostic report", Kind::Button, "Bundles the log, the settings,", "Generate" },
        { 2, "Files", "Data folder", Kind::Button, "The folder holding the log, settings.json and the database.", "Reveal" },
        { 2, "Files", "Loopcloud folder", Kind::Button, "Not chosen yet. Asked when you open a Loopcloud session.", "Choose loop folder" },
        { 2, "Storage", "Track cache", Kind::Switch, "Keeps decoded stems on disk", "" },
        { 2, "Storage", "Cache limit", Kind::Dropdown, "How much disk the track cache may use. The oldest song goes first when it is full.", "" },
        { 2, "Storage", "Clear caches now", Kind::Button, "Throws away the track cache and the two drag caches.", "Clear" },
        { 2, "Getting in touch", "Contact", Kind::Link, "Write to me directly. The button copies the address.", "Copy" },
        { 2, "Getting in touch", "Report a problem", Kind::Button, "Opens an email with version and system filled in.", "Write email" },
        { 2, "Getting in touch", "About Kestrova", Kind::Button, "Version, build, and what this is built with.", "Open" },
        { 2, "Getting in touch", "Show tour again", Kind::Button, "The eight-step introduction from the first start", "Restart" },
    };
    // The loop further down proves that each listed row exists, but would not notice an additional
    // one. Comparing the totals closes that gap, so a new row in the pages needs an entry in the
    // table as well.
    std::size_t seen = 0;
    for (const auto& page : pages)
        for (const auto& g : page.groups)
            seen += g.rows.size();
    EXPECT_EQ (seen, std::size (rows)) << "no row more, none less";

    for (const auto& c : rows)
    {
        // findRow writes the page here; the -1 could not match an expected page if it were left
        // unset.
        int page = -1;
        const auto* row = findRow (pages, c.key, &page);
        ASSERT_NE (row, nullptr) << c.key;
        EXPECT_EQ (page, c.page) << c.key;
        // findRow gives the page but not the group, so the groups of that page are searched again
        // for a row with this key under the expected title.
        bool inGroup = false;
        for (const auto& g : pages[static_cast<std::size_t> (page)].groups)
            for (const auto& r : g.rows)
                inGroup = inGroup || (r.key == c.key && g.title == c.group);
        EXPECT_TRUE (inGroup) << c.key << " in " << c.group;
        // Key and title are equal only while the interface is in English; under another language
        // the title changes and the key stays.
        EXPECT_EQ (row->title, c.key) << "the title is the translated key";
        EXPECT_EQ (row->kind, c.kind) << c.key;
        // The table holds UTF-8 bytes, and the keyboard text contains a minus sign outside ASCII,
        // so the conversion has to be explicit.
        EXPECT_TRUE (row->description.startsWith (juce::String::fromUTF8 (c.descriptionStart))) << c.key << ": " << row->description;
        EXPECT_EQ (row->buttonLabel, c.button) << c.key;
        EXPECT_FALSE (row->descriptionIsError) << c.key;
        // Exactly one row may be highlighted, so this checks both that the report row is and that
        // the others are not.
        EXPECT_EQ (row->highlighted, juce::String (c.key) == "Diagnostic report") << c.key;
    }
    EXPECT_EQ (findRow (pages, "Diagnostic report")->note, "Recommended for bug reports");
    EXPECT_EQ (findRow (pages, "Contact")->valueText, KesSettingsPages::supportAddress());
    EXPECT_TRUE (KesSettingsPages::supportAddress().contains ("@"));
}

TEST (KesSettingsPages, RowsCarryTheStateValues)
{
    const auto s = sampleState();
    const auto pages = KesSettingsPages::build (s);
    const auto* scale = findRow (pages, "Interface scale");
    EXPECT_EQ (scale->choices, s.scaleLabels);
    EXPECT_EQ (scale->chosen, 1);
    EXPECT_FALSE (findRow (pages, "Tooltips")->on);
    EXPECT_TRUE (findRow (pages, "Reopen last project")->on);
    EXPECT_FALSE (findRow (pages, "Track cache")->on);
    const auto* language = findRow (pages, "Interface language");
    // The position in this list is what gets stored in chosen: 0 is the automatic choice, 2 is
    // German and 3 is French.
    EXPECT_EQ (language->choices, juce::StringArray (juce::String ("Auto"), juce::String ("English"), juce::String ("Deutsch"), juce::String::fromUTF8 ("Fran\u00e7ais"), juce::String::fromUTF8 ("Espa\u00f1ol")));
    EXPECT_EQ (language->chosen, 3);
    const auto* device = findRow (pages, "Output device");
    EXPECT_EQ (device->choices, s.deviceNames);
    EXPECT_EQ (device->chosen, 1);
    const auto* volume = findRow (pages, "Preview volume");
    EXPECT_FLOAT_EQ (volume->sliderValue, 0.25f);
    EXPECT_EQ (volume->valueText, "-19.5 dB");
    const auto* limit = findRow (pages, "Cache limit");
    // The limit doubles with each step, so index 2 from the sample state stands for 8 GB.
    EXPECT_EQ (limit->choices, juce::StringArray ({ "2 GB", "4 GB", "8 GB", "16 GB", "32 GB" }));
    EXPECT_EQ (limit->chosen, 2);
}

TEST (KesSettingsPages, LoopcloudFolderAndUsageSentence)
{
    auto s = sampleState();
    s.loopcloudFolder = "/Users/me/Loops";
    // The row belongs to a temporary vector that lives until the end of this statement; keeping
    // the pointer for later would leave it dangling.
    EXPECT_EQ (findRow (KesSettingsPages::build (s), "Loopcloud folder")->description, "/Users/me/Loops");

    const juce::String base = "How much disk the track cache may use. The oldest song goes first when it is full.";
    // A negative usage means that it is not known, and the sentence is dropped, while 0.0 is a
    // real value and is shown. Usage is rounded to one decimal, so 1.25 reads 1.3. An index
    // outside the five limits gives "0 GB" instead of reading past the list.
    const struct
    {
        double used;
        int index;
        const char* expected;
    } cases[] = {
        { -1.0, 2, "" },
        { 0.0, 2, " Using 0.0 of 8 GB." },
        { 3.14159, 4, " Using 3.1 of 32 GB." },
        { 1.25, 0, " Using 1.3 of 2 GB." },
        { 2.0, 5, " Using 2.0 of 0 GB." },
        { 2.0, -1, " Using 2.0 of 0 GB." },
    };
    for (const auto& c : cases)
    {
        s.cacheUsedGb = c.used;
        s.cacheLimitIndex = c.index;
        EXPECT_EQ (findRow (KesSettingsPages::build (s), "Cache limit")->description, base + c.expected) << c.used << " at " << c.index;
    }
}

TEST (KesSettingsPages, VolumeTextsAndSupportTarget)
{
    // The slider runs from -30 to 12 dB, a span of 42, so the position is (dB + 30) / 42: 0 dB
    // gives 30 / 42 and -6.5 dB gives 23.5 / 42. The position is clamped but the text is not, so
    // -40 still reads "-40.0 dB" at position 0. A value that rounds to zero loses its sign: -0.04
    // reads "0.0 dB".
    const struct
    {
        double db;
        const char* text;
        float position;
    } cases[] = { { -30.0, "-30.0 dB", 0.0f }, { 12.0, "12.0 dB", 1.0f }, { 0.0, "0.0 dB", 30.0f / 42.0f }, { -6.5, "-6.5 dB", 23.5f / 42.0f }, { -0.04, "0.0 dB", 29.96f / 42.0f }, { -40.0, "-40.0 dB", 0.0f }, { 20.0, "20.0 dB", 1.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (KesSettingsPages::volumeText (c.db), c.text) << c.db;
        EXPECT_NEAR (KesSettingsPages::volumeSliderPosition (c.db), c.position, 1e-6) << c.db;
    }
    // The way back from position to level: -30 + 0.5 * 42 = -9.
    EXPECT_DOUBLE_EQ (KesSettingsPages::volumeDecibels (0.5f), -9.0);

    KesPaths paths;
    paths.root = juce::File ("/tmp/kestrova-data");
    EXPECT_EQ (KesSettingsPages::supportTarget ("Data folder", paths), paths.root);
    // Keys are matched with their exact case, so "data folder" finds nothing. Rows without a fixed
    // target give an empty File.
    for (const char* key : { "Loopcloud folder", "Diagnostic report", "data folder", "" })
        EXPECT_EQ (KesSettingsPages::supportTarget (key, paths), juce::File()) << key;
    EXPECT_TRUE (KesSettingsPages::footerNote().isEmpty());
}

TEST (KesSettingsPages, StoredSettingsAreInTheFileAtOnceAndSurviveARestart)
{
    // Declared first and so destroyed last, after the settings objects that work in this folder.
    const kestro::test::TempFolder temp;
    auto pages = KesSettingsPages::build (sampleState());
    // Hands out a copy, so each change below touches that copy alone and pages stays as it was
    // built.
    auto row = [&] (const char* key)
    { return *findRow (pages, key); };
    {
        // The inner scope ends this object before the file is opened again, so the values checked
        // at the end must come from disk and not from its memory.
        const KesSettings settings (temp.folder());
        auto tooltips = row ("Tooltips");
        tooltips.on = false;
        EXPECT_TRUE (KesSettingsPages::storeSetting (tooltips, settings));
        // The file is read while settings is still alive, which shows that the write does not wait
        // for its destructor.
        EXPECT_TRUE (settings.getFile().loadFileAsString().contains ("\"tooltipsEnabled\": false")) << "written at once";
        auto limit = row ("Cache limit");
        // Index 3 is the 16 GB entry, and that is the number expected after reopening, not the
        // index.
        limit.chosen = 3;
        EXPECT_TRUE (KesSettingsPages::storeSetting (limit, settings));
        auto language = row ("Interface language");
        language.chosen = 2;
        EXPECT_TRUE (KesSettingsPages::storeSetting (language, settings));
        auto volume = row ("Preview volume");
        volume.sliderValue = 0.5f;
        EXPECT_TRUE (KesSettingsPages::storeSetting (volume, settings));
        auto reopen = row ("Reopen last project");
        reopen.on = false;
        EXPECT_TRUE (KesSettingsPages::storeSetting (reopen, settings));
        auto cache = row ("Track cache");
        cache.on = true;
        EXPECT_TRUE (KesSettingsPages::storeSetting (cache, settings));

        // Taken after the last successful store, so the comparison below shows that none of the
        // refused rows changed the file.
        const auto before = settings.getFile().loadFileAsString();
        for (const char* key : { "Data folder", "Clear caches now", "Keyboard", "Contact" })
            EXPECT_FALSE (KesSettingsPages::storeSetting (row (key), settings)) << key;
        auto badLimit = row ("Cache limit");
        // Only 0 to 4 are valid for the five limits; 9 must be refused rather than clamped to the
        // largest.
        badLimit.chosen = 9;
        EXPECT_FALSE (KesSettingsPages::storeSetting (badLimit, settings));
        auto titleOnly = row ("Tooltips");
        titleOnly.key = "Infobulles"; // a translated title is no key
        EXPECT_FALSE (KesSettingsPages::storeSetting (titleOnly, settings));
        EXPECT_EQ (settings.getFile().loadFileAsString(), before);
    }
    const KesSettings reopened (temp.folder());
    EXPECT_FALSE (reopened.getTooltipsEnabled());
    EXPECT_EQ (reopened.getTrackCacheLimitGb(), 16);
    EXPECT_EQ (reopened.getUiLanguage(), "de");
    // The slider position 0.5 was stored as a level: -30 + 0.5 * 42 = -9 dB.
    EXPECT_DOUBLE_EQ (reopened.getPreviewVolumeDecibels(), -9.0);
    EXPECT_FALSE (reopened.getReopenLastSession());
    EXPECT_TRUE (reopened.getTrackCacheEnabled());
}
} // namespace

namespace
{
TEST (KesSettingsPages, AGermanWindowShowsGermanTitlesAndKeepsTheEnglishKeys)
{
    // The language is shared by the whole process and is read while the pages are built. English
    // is restored straight after the build, before any assertion can leave the test early and let
    // German leak into the tests that follow.
    KesLocalisation::applyLanguage ("de");
    const auto pages = KesSettingsPages::build (sampleState());
    KesLocalisation::useEnglish();
    EXPECT_EQ (pages[0].title, juce::String::fromUTF8 ("Oberfl\u00e4che"));
    const auto* scale = findRow (pages, "Interface scale");
    ASSERT_NE (scale, nullptr) << "found by its English key";
    EXPECT_EQ (scale->title, juce::String::fromUTF8 ("Gr\u00f6\u00dfe der Oberfl\u00e4che"));
    EXPECT_EQ (findRow (pages, "Diagnostic report")->buttonLabel, "Erstellen");

    const kestro::test::TempFolder temp;
    const KesSettings settings (temp.folder());
    auto limit = *findRow (pages, "Cache limit");
    limit.chosen = 0;
    EXPECT_TRUE (KesSettingsPages::storeSetting (limit, settings)) << "a translated row still dispatches on its key";
    // Index 0 of the limits is 2 GB; the translated title played no part in storing it.
    EXPECT_EQ (settings.getTrackCacheLimitGb(), 2);
}
} // namespace
