/*
 * Translates between the program's state and the rows of the settings window, in both directions.
 * build turns a State into pages of plain row data, and storeSetting takes a changed row and
 * writes its value to the settings. The row's key ties the two together: it is a fixed English
 * string, while titles and descriptions are translated. The volume helpers convert between
 * decibels and the slider's 0 to 1, so that both directions use one scale.
 */
#include "ui/overlays/KesSettingsPages.h"

#include "storage/KesLocalisation.h"

#ifndef KES_SUPPORT_EMAIL
// Only the fallback: a build that defines the macro itself keeps its own address.
#define KES_SUPPORT_EMAIL "support@kestrova.app"
#endif

namespace
{
using Row = KesSettingsWindow::Row;
using Kind = KesSettingsWindow::Kind;

// The key must stay an untranslated literal. storeSetting and supportTarget compare against it, so
// a key changed here alone would no longer be matched there, without any compile error.
Row makeRow (const char* key, const juce::String& title, Kind kind, const juce::String& description)
{
    Row row;
    row.key = key;
    row.title = title;
    row.kind = kind;
    row.description = description;
    return row;
}

// Like the two helpers below, takes the row by value and returns it, so that calls can be nested
// inside the page lists.
Row withChoices (Row row, const juce::StringArray& choices, int chosen)
{
    row.choices = choices;
    row.chosen = chosen;
    return row;
}

Row withButton (Row row, const juce::String& label)
{
    row.buttonLabel = label;
    return row;
}

Row withSwitch (Row row, bool on)
{
    row.on = on;
    return row;
}

// One decimal with a point whatever the process locale says.
juce::String oneDecimal (double value)
{
    // Rounding before formatting fixes the digit: 12.34 becomes 12.3. A small negative such as
    // -0.04 rounds to negative zero, which can print as "-0.0"; the sign is taken off below.
    const double rounded = std::round (value * 10.0) / 10.0;
    auto text = juce::String (rounded, 1);
    if (text == "-0.0")
        text = "0.0";
    return text;
}
} // namespace

// The labels come from the same class as cacheLimitStepsGb. One index is used for both, so label
// and step at a position must mean the same limit.
KesSettingsPages::State::State()
    : cacheLimitLabels (KesSettings::cacheLimitLabels())
{
}

// Texts are translated while the pages are built, so pages made before a change of language keep
// the old one until build runs again. The result holds no link back to the state; a changed value
// also needs a new build.
std::vector<KesSettingsWindow::Page> KesSettingsPages::build (const State& s)
{
    std::vector<KesSettingsWindow::Page> pages;

    {
        KesSettingsWindow::Page page{ TRANS ("Interface"), TRANS ("How big the window is, and which keys do what."), {} };
        page.groups.push_back ({ TRANS ("Display"),
                                 { withChoices (makeRow ("Interface scale", TRANS ("Interface scale"), Kind::Dropdown,
                                                         TRANS ("The whole window, 50 to 300 per cent. The same menu sits in the header next to the gear.")),
                                                s.scaleLabels, s.scaleIndex),
                                   withSwitch (makeRow ("Tooltips", TRANS ("Tooltips"), Kind::Switch,
                                                        TRANS ("Short hints while the pointer rests on a control. The header and the transport bar carry them; the other screens follow one at a time.")),
                                               s.tooltipsOn) } });
        // storeSetting looks up the chosen position in its own table of language codes, so these
        // labels must come in the order of that table.
        page.groups.push_back ({ TRANS ("Language"),
                                 { withChoices (makeRow ("Interface language", TRANS ("Interface language"), Kind::Pills,
                                                         TRANS ("Every text of the interface is shown in the chosen language.")),
                                                KesLocalisation::labels(), s.languageIndex) } });
        page.groups.push_back ({ TRANS ("On start"),
                                 { withSwitch (makeRow ("Reopen last project", TRANS ("Reopen last project"), Kind::Switch,
                                                        TRANS ("On start, reopen the last project (stems, loop, or Loopcloud session) with its settings and selected version.")),
                                               s.reopenLastSession) } });
        // The minus sign is not ASCII, and a juce::String made straight from a char literal
        // expects ASCII only; hence fromUTF8 and a direct call to translate.
        page.groups.push_back ({ TRANS ("Shortcuts"),
                                 { makeRow ("Keyboard", TRANS ("Keyboard"), Kind::TextOnly,
                                            juce::translate (juce::String::fromUTF8 ("Space plays and stops. F steps to the next finding. + and \u2212 zoom the timeline, the arrow keys scroll it. Dragging the bar ruler up and down zooms as well, sideways scrolls."))) } });
        pages.push_back (std::move (page));
    }

    {
        KesSettingsWindow::Page page{ TRANS ("Audio"), TRANS ("Where the preview plays and how loud."), {} };
        auto volume = makeRow ("Preview volume", TRANS ("Preview volume"), Kind::Slider, TRANS ("The same level as the slider in the transport bar."));
        // A slider position from 0 to 1, not decibels: storeSetting sends the row's slider value
        // through volumeDecibels. The text beside it is supplied separately and is not derived
        // from this value here.
        volume.sliderValue = s.previewVolume;
        volume.valueText = s.volumeText;
        page.groups.push_back ({ TRANS ("Output"),
                                 { withChoices (makeRow ("Output device", TRANS ("Output device"), Kind::Dropdown, TRANS ("Used for previewing stems and arrangements.")),
                                                s.deviceNames, s.deviceIndex),
                                   volume } });
        pages.push_back (std::move (page));
    }

    {
        KesSettingsWindow::Page page{ TRANS ("Support"), TRANS ("Where the files are, and how to reach me."), {} };
        auto report = withButton (makeRow ("Diagnostic report", TRANS ("Diagnostic report"), Kind::Button,
                                           TRANS ("Bundles the log, the settings, a report about the database and system info into one zip in your Downloads folder. Look inside before you send it.")),
                                  TRANS ("Generate"));
        report.highlighted = true;
        report.note = TRANS ("Recommended for bug reports");
        page.groups.push_back ({ TRANS ("Report"), { report } });

        // The row's description doubles as the display of the folder: its path once one is chosen,
        // a hint until then.
        const auto loopcloud = s.loopcloudFolder.isNotEmpty() ? s.loopcloudFolder
                                                              : TRANS ("Not chosen yet. Asked when you open a Loopcloud session.");
        page.groups.push_back ({ TRANS ("Files"),
                                 { withButton (makeRow ("Data folder", TRANS ("Data folder"), Kind::Button, TRANS ("The folder holding the log, settings.json and the database.")),
                                               TRANS ("Reveal")),
                                   withButton (makeRow ("Loopcloud folder", TRANS ("Loopcloud folder"), Kind::Button, loopcloud), TRANS ("Choose loop folder")) } });

        auto limitText = TRANS ("How much disk the track cache may use. The oldest song goes first when it is full.");
        // A negative amount means that no usage is shown, while 0.0 is a real value and appears as
        // "0.0". With 12.34 GB used and a step of 20 the added sentence reads "Using 12.3 of 20
        // GB."
        if (s.cacheUsedGb >= 0.0)
        {
            const auto& steps = KesSettings::cacheLimitStepsGb();
            // An index outside the steps gives a limit of 0 in the text instead of reading past
            // the list.
            const int limit = s.cacheLimitIndex >= 0 && s.cacheLimitIndex < static_cast<int> (steps.size())
                                  ? steps[static_cast<std::size_t> (s.cacheLimitIndex)]
                                  : 0;
            // The numbers go in after translation, so the lookup uses one constant text and a
            // translation may place %1 and %2 where its grammar wants them.
            limitText << " " << TRANS ("Using %1 of %2 GB.").replace ("%1", oneDecimal (s.cacheUsedGb)).replace ("%2", juce::String (limit));
        }
        page.groups.push_back ({ TRANS ("Storage"),
                                 { withSwitch (makeRow ("Track cache", TRANS ("Track cache"), Kind::Switch,
                                                        TRANS ("Keeps decoded stems on disk so a folder you load again is ready at once. About 88 KB per track per second of music. Takes effect the next time you load.")),
                                               s.trackCacheOn),
                                   withChoices (makeRow ("Cache limit", TRANS ("Cache limit"), Kind::Dropdown, limitText), s.cacheLimitLabels, s.cacheLimitIndex),
                                   withButton (makeRow ("Clear caches now", TRANS ("Clear caches now"), Kind::Button,
                                                        TRANS ("Throws away the track cache and the two drag caches. Nothing is lost that cannot be built again. A load that is already running still stores its result afterwards.")),
                                               TRANS ("Clear")) } });

        auto contact = withButton (makeRow ("Contact", TRANS ("Contact"), Kind::Link, TRANS ("Write to me directly. The button copies the address.")), TRANS ("Copy"));
        contact.valueText = supportAddress();
        page.groups.push_back ({ TRANS ("Getting in touch"),
                                 { contact,
                                   withButton (makeRow ("Report a problem", TRANS ("Report a problem"), Kind::Button,
                                                        TRANS ("Opens an email with version and system filled in. Please attach the diagnostic package.")),
                                               TRANS ("Write email")),
                                   withButton (makeRow ("About Kestrova", TRANS ("About Kestrova"), Kind::Button,
                                                        TRANS ("Version, build, and what this is built with. Worth a look before writing a bug report.")),
                                               TRANS ("Open")),
                                   withButton (makeRow ("Show tour again", TRANS ("Show tour again"), Kind::Button,
                                                        TRANS ("The eight-step introduction from the first start: the assistant, the arrangement view, and export.")),
                                               TRANS ("Restart")) } });
        pages.push_back (std::move (page));
    }
    return pages;
}

// Only the data folder is resolved here. Other keys, the Loopcloud folder among them, give an
// empty File, which the caller has to tell apart from a real target.
juce::File KesSettingsPages::supportTarget (const juce::String& key, const KesPaths& paths)
{
    return key == "Data folder" ? paths.root : juce::File();
}

juce::String KesSettingsPages::footerNote()
{
    return {};
}

// For example, -6.04 gives "-6.0 dB" and -0.02 gives "0.0 dB".
juce::String KesSettingsPages::volumeText (double decibels)
{
    return oneDecimal (decibels) + " dB";
}

// Maps -30 to +12 dB linearly onto 0 to 1: 0 dB sits at 30 / 42, about 0.714. Levels outside the
// range stop at the ends, so -40 dB gives 0.
float KesSettingsPages::volumeSliderPosition (double decibels)
{
    return static_cast<float> (juce::jlimit (0.0, 1.0, (decibels + 30.0) / 42.0));
}

juce::String KesSettingsPages::supportAddress()
{
    return KES_SUPPORT_EMAIL;
}

// The inverse of volumeSliderPosition, with the same 30 and 42; a change to one needs the same
// change in the other. The middle, 0.5, is -9 dB. A level outside the range does not survive the
// round trip: -40 dB comes back as -30.
double KesSettingsPages::volumeDecibels (float sliderPosition)
{
    return static_cast<double> (juce::jlimit (0.0f, 1.0f, sliderPosition)) * 42.0 - 30.0;
}

// True means that the key was known and a setter was called, not that the value was confirmed as
// stored. False comes back for an index out of range and for keys without a branch, such as
// "Interface scale" or "Output device", so the caller has to deal with those rows itself.
bool KesSettingsPages::storeSetting (const KesSettingsWindow::Row& row, const KesSettings& settings)
{
    // Looked up by the position of the chosen language pill. A new language needs its entry at the
    // same position here and in the labels that build shows.
    static const char* const languages[] = { "auto", "en", "de", "fr", "es" };
    const auto& key = row.key;
    if (key == "Tooltips")
        settings.setTooltipsEnabled (row.on);
    else if (key == "Reopen last project")
        settings.setReopenLastSession (row.on);
    else if (key == "Track cache")
        settings.setTrackCacheEnabled (row.on);
    else if (key == "Cache limit")
    {
        const auto& steps = KesSettings::cacheLimitStepsGb();
        // Checked before the cast to an unsigned index: a choice of -1 would otherwise turn into a
        // huge position. The stored limit stays as it was.
        if (row.chosen < 0 || row.chosen >= static_cast<int> (steps.size()))
            return false;
        settings.setTrackCacheLimitGb (steps[static_cast<std::size_t> (row.chosen)]);
    }
    else if (key == "Interface language")
    {
        if (row.chosen < 0 || row.chosen >= static_cast<int> (std::size (languages)))
            return false;
        settings.setUiLanguage (languages[row.chosen]);
    }
    else if (key == "Preview volume")
        settings.setPreviewVolumeDecibels (volumeDecibels (row.sliderValue));
    else
        return false;
    return true;
}
