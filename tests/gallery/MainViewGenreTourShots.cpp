// Gallery sheet of the overlays the main view holds for the genre choice and the tour: the tour over
// the whole window on its arrange-screen cards with the demo version cards, and the genre editor
// opened over the arrange screen with one own genre.
#include "tests/gallery/KesGallery.h"
#include "ui/KesMainView.h"
#include "ui/KesTourDemo.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/overlays/DemoArrangement.h"

namespace kestro::gallery
{
namespace
{
constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 760;
constexpr int kDemoBars = 128;
} // namespace

void addMainViewGenreTourShots (Gallery& gallery)
{
    Sheet sheet ("Main view: tour and genre editor");
    KesMainView view;
    view.setSize (kViewWidth, kViewHeight);
    auto& arrange = view.arrangeView();
    KesCoreBridge::applySections (arrange, DemoArrangement::sections());
    KesCoreBridge::applyTracks (arrange, DemoArrangement::tracks(), DemoArrangement::features(), nullptr, nullptr, nullptr);
    view.headerBar().setSongTitle ("demo arrangement");

    KesMainView::TourHooks hooks;
    hooks.showDemo = [&arrange] (bool on)
    {
        arrange.setLoaded (on);
        arrange.setVersions (on ? KesTourDemo::cards (kDemoBars) : std::vector<KesVersionCard::Data>());
    };
    view.startTour (hooks);
    auto& tour = view.tourOverlay();
    for (const int card : { 1, 4, 6, 7 })
    {
        tour.goToStep (card);
        sheet.add ("tour card " + juce::String (card + 1), view);
        if (card == 4)
            sheet.newRow();
    }
    tour.skip();
    sheet.newRow();

    auto& genres = view.genreWindow();
    genres.setBorrowChoices (KesCoreBridge::vocabularyNames());
    genres.setBorrowedPlaces (KesCoreBridge::vocabularyWords (kestro::Vocabulary::electronic));
    genres.setWordChoices (KesCoreBridge::allVocabularyWords());
    std::vector<KesGenreWindow::Entry> entries{ { "Drum and Bass", false, 0, { "Warmup", "Rollers", "Switch up" } } };
    for (int i = 0; i < 4; ++i)
        entries.push_back ({ KesCoreBridge::vocabularyNames()[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    genres.setEntries (entries);
    view.setScreen (KesMainView::arrangeScreen);
    genres.show (false);
    sheet.add ("genre editor over the arrange screen", view);
    gallery.save ("main-view-tour-genres", sheet);
}
} // namespace kestro::gallery
