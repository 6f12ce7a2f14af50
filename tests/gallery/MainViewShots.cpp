// Gallery sheets of the main view: the header with the assistant, the arrange screen with the demo
// song, a file drag over the window, the busy box, the template manager and the save-template dialog
// over the arrange screen; then the tour over the whole window on its arrange-screen cards with the
// demo version cards, and the genre editor opened over the arrange screen with one own genre.
#include "tests/gallery/KesGallery.h"
#include "tests/support/LongTexts.h"
#include "ui/KesMainView.h"
#include "ui/KesTourDemo.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"
#include "ui/overlays/DemoArrangement.h"
#include "ui/overlays/KesTemplateRows.h"

namespace kestro::gallery
{
namespace
{
constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 760;
constexpr int kDemoBars = 128;

// The main view at the sheets' size with the demo song on its arrange screen.
void showDemoSong (KesMainView& view)
{
    // Sized before anything is filled in, since the sheets render the view at whatever size it
    // has.
    view.setSize (kViewWidth, kViewHeight);
    KesCoreBridge::applySections (view.arrangeView(), DemoArrangement::sections());
    KesCoreBridge::applyTracks (view.arrangeView(), DemoArrangement::tracks(), DemoArrangement::features(), nullptr, nullptr, nullptr);
    view.headerBar().setSongTitle ("demo arrangement");
}
} // namespace

void addMainViewShots (Gallery& gallery)
{
    Sheet sheet ("Main view");
    KesMainView view;
    // The handler does nothing: the sheet needs only the look of a drag, and fileDragExit ends it
    // without a drop.
    view.onFilesDropped = [] (const juce::StringArray&) {};
    showDemoSong (view);

    // Taken before the first setScreen call, so it shows the screen a new view starts on.
    sheet.add ("start: the import assistant", view);
    view.setScreen (KesMainView::arrangeScreen);
    sheet.add ("the arrangement view with the demo song", view);
    sheet.newRow();
    // Calls the drag callback directly, so neither the pointer nor the desktop takes part. The
    // matching fileDragExit comes before the busy box, to keep the two states in separate
    // pictures.
    view.fileDragEnter ({ "/tmp/stems" }, 10, 10);
    sheet.add ("a file drag over the window", view);
    view.fileDragExit ({});
    view.showBusy ("Preparing the export");
    sheet.add ("busy box", view);
    view.hideBusy();
    sheet.newRow();
    // The first list, for own templates, is empty here; the window gets the built-in ones alone.
    view.templateWindow().setItems ({}, KesTemplateRows::builtInItems());
    view.templateWindow().setSelectedId ("techno", juce::dontSendNotification);
    view.templateWindow().show (false);
    sheet.add ("the template manager over the arrange screen", view);
    // Each window is closed before the next one opens, because all shots share one view and would
    // otherwise show them on top of each other.
    view.templateWindow().hide (false);
    auto& save = view.saveTemplateOverlay();
    // Labels and keys are taken from one result, so the two lists passed on belong together.
    const auto choices = KesGenreKey::choices ({});
    save.setGenreChoices (choices.labels, choices.keys);
    save.setGenreKey ("electronic");
    save.setTemplateName ("Techno (demo arrangement)");
    save.setSourceLine ("From Version 2: the section lengths you see on the ruler, 8 sections, 128 bars. Energy and shape come from Techno");
    save.open (false);
    sheet.add ("the save-template dialog", view);
    save.close (false);
    gallery.save ("main-view", sheet);
}

void addMainViewGenreTourShots (Gallery& gallery)
{
    Sheet sheet ("Main view: tour and genre editor");
    KesMainView view;
    showDemoSong (view);
    auto& arrange = view.arrangeView();

    KesMainView::TourHooks hooks;
    // The tour switches the demo content through this hook: on marks the arrange screen as loaded
    // and gives it the demo cards, off undoes both. The captured reference points into view, which
    // lives until the end of this function. The empty vector is spelled out because both branches
    // of the conditional need one type.
    hooks.showDemo = [&arrange] (bool on)
    {
        arrange.setLoaded (on);
        arrange.setVersions (on ? KesTourDemo::cards (kDemoBars) : std::vector<KesVersionCard::Data>());
    };
    view.startTour (hooks);
    auto& tour = view.tourOverlay();
    // Card numbers count from 0 and captions from 1, so these are shown as cards 2, 5, 7 and 8,
    // two per row.
    for (const int card : { 1, 4, 6, 7 })
    {
        tour.goToStep (card);
        sheet.add ("tour card " + juce::String (card + 1), view);
        if (card == 4)
            sheet.newRow();
    }
    // Ends the tour before the genre editor is shown, since both lie over the same view.
    tour.skip();
    sheet.newRow();

    auto& genres = view.genreWindow();
    genres.setBorrowChoices (KesCoreBridge::vocabularyNames());
    genres.setBorrowedPlaces (KesCoreBridge::vocabularyWords (kestro::Vocabulary::electronic));
    genres.setWordChoices (KesCoreBridge::allVocabularyWords());
    // The own genre comes first, with false as its second value; the built-in ones added below
    // have true.
    std::vector<KesGenreWindow::Entry> entries{ { "Drum and Bass", false, 0, { "Warmup", "Rollers", "Switch up" } } };
    // The same i picks the name and the words, which keeps each entry to a single vocabulary. The
    // list of names must hold at least four.
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ KesCoreBridge::vocabularyNames()[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    genres.setEntries (entries);
    view.setScreen (KesMainView::arrangeScreen);
    genres.show (false);
    sheet.add ("genre editor over the arrange screen", view);
    gallery.save ("main-view-tour-genres", sheet);
}

void addWindowSizeShots (Gallery& gallery)
{
    // The smallest common screen, the default window and a large screen, all with long texts.
    struct Size
    {
        int width, height;
    };
    // Sheet and view are built anew for each size, so no open window or selection carries over.
    // The size also goes into the file name, as in "window-1024x700", which keeps the three
    // pictures apart.
    for (const auto size : { Size{ 1024, 700 }, Size{ 1440, 900 }, Size{ 2560, 1440 } })
    {
        const auto label = juce::String (size.width) + " x " + juce::String (size.height);
        Sheet sheet ("Long texts at " + label);
        KesMainView view;
        view.setSize (size.width, size.height);
        kestro::test::fillWithLongTexts (view);
        auto& assistant = view.assistantView();
        assistant.setPath (KesAssistant::Path::stems);
        // Two assistant steps share the first row; the screen changes to the arrangement only
        // afterwards.
        for (const int step : { 0, 4 })
        {
            assistant.setStep (step);
            sheet.add ("assistant step " + juce::String (step), view);
        }
        sheet.newRow();
        view.setScreen (KesMainView::arrangeScreen);
        sheet.add ("arrangement view", view);
        view.settingsWindow().setCurrentPage (1);
        view.settingsWindow().setOpen (true, false);
        sheet.add ("settings, audio page", view);
        // Closed again so that it does not cover the template manager in the next row.
        view.settingsWindow().setOpen (false, false);
        sheet.newRow();
        view.templateWindow().show (false);
        // No templates are set in this function, so for the selection to find an item,
        // fillWithLongTexts must have supplied one with this id.
        view.templateWindow().setSelectedId ("user:1", juce::dontSendNotification);
        view.templateWindow().setNumbersShown (true);
        sheet.add ("template manager, ten sections", view);
        view.templateWindow().hide (false);
        // Left open on purpose of the last shot: the view is destroyed at the end of this turn.
        view.genreWindow().show (false);
        sheet.add ("genre editor", view);
        gallery.save ("window-" + juce::String (size.width) + "x" + juce::String (size.height), sheet);
    }
}
} // namespace kestro::gallery
