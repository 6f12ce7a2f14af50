// Gallery sheets of the windows and overlays: each settings page, the tour on each of its cards, the
// template manager with built-in and own templates, the genre editor with a blocked save, and the
// save-template dialog with its form and both results.
#include "tests/gallery/KesGallery.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"
#include "ui/overlays/KesAboutWindow.h"
#include "ui/overlays/KesGenreWindow.h"
#include "ui/overlays/KesHelpWindow.h"
#include "ui/overlays/KesSaveTemplateOverlay.h"
#include "ui/overlays/KesSettingsPages.h"
#include "ui/overlays/KesSettingsWindow.h"
#include "ui/overlays/KesTemplateWindow.h"
#include "ui/overlays/KesTourOverlay.h"
#include "ui/overlays/KesTourScript.h"

namespace kestro::gallery
{
namespace
{
// The windows here are rendered on their own, without a main view around them, so each gets this
// size directly.
constexpr int kWidth = 1000, kHeight = 700;

void addSettingsShots (Gallery& gallery)
{
    KesSettingsPages::State state;
    state.scaleLabels = { "50%", "75%", "100%", "125%", "150%", "200%", "300%" };
    // Indexes count from 0, so 2 selects "100%".
    state.scaleIndex = 2;
    // As a PipeWire desktop with a sound card and a USB interface lists them.
    state.deviceNames = { "Default output (PipeWire)", "PipeWire sound server", "HDA Intel PCH, ALC892 Analog", "USB Audio Device, USB Audio" };
    state.cacheLimitIndex = 2;
    state.cacheUsedGb = 3.4;
    // Slider position and text are both worked out from -6.5, so they agree in the picture. Change
    // the two calls together.
    state.previewVolume = KesSettingsPages::volumeSliderPosition (-6.5);
    state.volumeText = KesSettingsPages::volumeText (-6.5);
    KesSettingsWindow window;
    window.setSize (kWidth, kHeight);
    window.setPages (KesSettingsPages::build (state), {});
    window.setOpen (true, false);
    Sheet sheet ("Settings window");
    // The number of pages is asked from the window, so setPages has to come first and an added
    // page gets its shot without a change here. The newRow after the last page leaves an empty
    // row, which adds only the 14-pixel gap to the sheet.
    for (int page = 0; page < window.getNumPages(); ++page)
    {
        window.setCurrentPage (page);
        sheet.add ("page " + juce::String (page + 1), window);
        sheet.newRow();
    }
    gallery.save ("overlay-settings", sheet);
}

void addTourShots (Gallery& gallery)
{
    // A plain parent for the overlay; the sheet renders this parent with the overlay inside. It is
    // declared first so that the overlay is destroyed before it.
    juce::Component stand;
    stand.setSize (kWidth, kHeight);
    KesTourOverlay overlay;
    overlay.setBounds (stand.getLocalBounds());
    // addChildComponent does not make the overlay visible; that is left to the tour calls below.
    stand.addChildComponent (overlay);
    KesTourScript::View view;
    // The script gets the places of the controls as functions. Here they return fixed rectangles,
    // and all of them must lie within the 1000 x 700 parent: the side dock, for example, ends at
    // 650 + 350 = 1000 across and 50 + 590 = 640 down.
    view.firstTab = []
    { return juce::Rectangle<int> (400, 8, 150, 28); };
    view.secondTab = []
    { return juce::Rectangle<int> (556, 8, 150, 28); };
    view.stepTiles = []
    { return juce::Rectangle<int> (200, 70, 600, 40); };
    view.versionBar = []
    { return juce::Rectangle<int> (0, 50, 640, 110); };
    view.sectionRuler = []
    { return juce::Rectangle<int> (0, 170, 640, 24); };
    view.sideDock = []
    { return juce::Rectangle<int> (650, 50, 350, 590); };
    view.transportControl = []
    { return juce::Rectangle<int> (900, 650, 80, 36); };
    KesTourScript::start (overlay, view, {});
    Sheet sheet ("Tour");
    for (int card = 0; card < overlay.getNumSteps(); ++card)
    {
        overlay.goToStep (card);
        sheet.add ("card " + juce::String (card + 1), stand);
        // Breaks after cards 1, 3, 5 and so on, counted from 0, which puts two cards in each row.
        // An odd number of cards leaves the last one alone in its row.
        if (card % 2 == 1)
            sheet.newRow();
    }
    gallery.save ("overlay-tour", sheet);
}

void addTemplateShots (Gallery& gallery)
{
    KesTemplateRows::Item own;
    own.id = "user:1";
    own.name = "My club edit";
    own.genreLabel = "Electronic";
    own.genreKey = "electronic";
    own.sourceName = "Night Drive.wav";
    // Holds repeated names and sections of unequal length, so the editor has a varied list to
    // show. The second numbers add up to 16 + 8 + 32 + 16 + 16 + 16 = 104.
    own.sections = { { "Intro", 16, 30.0, 1, true, "intro" }, { "Build", 8, 60.0, 1, false, "build" }, { "Drop", 32, 95.0, 0, true, "drop" }, { "Break", 16, 40.0, 2, true, "break" }, { "Drop", 16, 90.0, 0, true, "drop" }, { "Outro", 16, 25.0, 2, true, "outro" } };
    // Worked out from the list, so that the total follows when the sections above change.
    own.totalBars = KesTemplateRows::totalBars (own.sections);
    KesTemplateWindow window;
    window.setSize (kWidth, kHeight);
    const auto choices = KesGenreKey::choices ({});
    window.setGenreChoices (choices.labels, choices.keys);
    window.setItems ({ own }, KesTemplateRows::builtInItems());
    window.setOpenGenre ("Electronic");
    window.show (false);
    Sheet sheet ("Template manager");
    window.setSelectedId ("techno", juce::dontSendNotification);
    sheet.add ("built-in template", window);
    sheet.newRow();
    // Matches own.id above. The selection stays in place for the third shot, which differs from
    // this one only in the hidden numbers.
    window.setSelectedId ("user:1", juce::dontSendNotification);
    sheet.add ("own template, editing", window);
    sheet.newRow();
    window.setNumbersShown (false);
    sheet.add ("own template, numbers hidden", window);
    gallery.save ("overlay-templates", sheet);
}

void addGenreShots (Gallery& gallery)
{
    KesGenreWindow window;
    window.setSize (kWidth, kHeight);
    // Answers a change of the borrowed vocabulary with the words of vocabulary i. It is set before
    // the entries and the selection, so changes caused by the calls below are answered too.
    // Capturing window by reference is sound here because the window itself holds the callback.
    window.onBorrowChanged = [&window] (int i)
    { window.setBorrowedPlaces (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i))); };
    window.setBorrowChoices (KesCoreBridge::vocabularyNames());
    window.setWordChoices (KesCoreBridge::allVocabularyWords());
    std::vector<KesGenreWindow::Entry> entries{ { "Drum and Bass", false, 0, { "Intro", "Drop", "Outro" } } };
    const auto names = KesCoreBridge::vocabularyNames();
    // In entries, index 0 is the own genre and 1 to 4 are the built-in ones, so vocabulary i lands
    // at index i + 1.
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ names[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    window.setEntries (entries);
    window.show (false);
    Sheet sheet ("Genre editor");
    sheet.add ("own genre", window);
    sheet.newRow();
    window.selectRow (2);
    sheet.add ("built-in genre", window);
    sheet.newRow();
    // The word list is left empty on purpose: a genre without words is the case this shot shows.
    // It comes last because the draft stays in the window.
    window.addDraft ({ "Footwork", false, 0, {} });
    sheet.add ("new genre without words: Save blocked", window);
    gallery.save ("overlay-genres", sheet);
}

void addAboutAndHelpShots (Gallery& gallery)
{
    Sheet sheet ("About and help");
    KesAboutWindow about;
    about.setSize (kWidth, kHeight);
    about.setContent ("Kestrova", "Measures an arrangement, names its weak spots, and builds a counter-proposal from your own material.",
                      { { "Version", "1.0.3 (3bd986d)" }, { "Built", "2026-12-31" }, { "System", "Linux" }, { "Contact", "support@kestrova.app" }, { "Legal", "(c) 2026 Kestrova. All rights reserved." } },
                      { "Built with JUCE v7.0.5. https://juce.com", "Rubber Band Library is GPL licensed (version 2 or later).",
                        "Logic export templates by the Kestrova team, MIT License.", "SQLite is in the public domain. https://sqlite.org" });
    about.setPicture (KesAboutWindow::drawnPicture (256));
    // The last function plays the update check. It hands its answer to show at once, without using
    // the network, so the text is there for the shot that follows the click.
    about.setActions (
        "https://kestrova.app", [] {}, [] {}, [] (std::function<void (const juce::String&)> show)
        { show ("Version 1.1.0 is available."); });
    about.setOpen (true, false);
    sheet.add ("about", about);
    // Runs the button's handler directly. setActions must come before it, since the check is
    // passed in there.
    about.updateButton().onClick();
    about.setDownloadUrl ("https://kestrova.app/download");
    sheet.add ("about after a check found a newer version", about);
    sheet.newRow();

    KesHelpWindow help;
    help.setSize (kWidth, kHeight);
    help.setOpen (true, false);
    help.showSectionForStep (-1);
    sheet.add ("help", help);
    // Same window as in the shot before, still open; only the section changes.
    help.showSectionForStep (2);
    sheet.add ("help at the roles step", help);
    gallery.save ("overlay-about-help", sheet);
}

void addSaveTemplateShots (Gallery& gallery)
{
    KesSaveTemplateOverlay overlay;
    overlay.setSize (kWidth, kHeight);
    const auto choices = KesGenreKey::choices ({});
    overlay.setGenreChoices (choices.labels, choices.keys);
    overlay.setGenreKey ("pop");
    overlay.setTemplateName ("Techno (Night Drive)");
    overlay.setSourceLine ("From Version 2: the section lengths you see on the ruler, 7 sections, 128 bars. Energy and shape come from Techno");
    overlay.open (false);
    // The three shots use one overlay, so each starts from the state the previous one left.
    Sheet sheet ("Save-template dialog");
    sheet.add ("a version card offered", overlay);
    sheet.newRow();
    overlay.showResult (true, "\"Techno (Night Drive)\", 7 sections over 128 bars");
    sheet.add ("saved", overlay);
    sheet.newRow();
    // Opened again so that the refusal starts from the form and not from the success message of
    // the previous shot.
    overlay.open (false);
    overlay.showResult (false, "The template library is not open.");
    sheet.add ("refused", overlay);
    gallery.save ("overlay-save-template", sheet);
}
} // namespace

// Each function builds its own windows and sheets and shares only the gallery, so the order here
// decides just the order in which the files are written.
void addOverlayShots (Gallery& gallery)
{
    addSettingsShots (gallery);
    addAboutAndHelpShots (gallery);
    addTourShots (gallery);
    addTemplateShots (gallery);
    addGenreShots (gallery);
    addSaveTemplateShots (gallery);
}
} // namespace kestro::gallery
