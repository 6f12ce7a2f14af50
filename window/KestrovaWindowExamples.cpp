// The example songs on the assistant's drop page: the window keeps one stored state per example,
// runs at most one download (polled on the timer), and loads a finished example through the
// ordinary load. Message thread only.
#include "window/KestrovaWindow.h"

#include "ui/foundation/KesAppPresentation.h"

namespace
{
// Stored tile states after a download ends.
constexpr int kPaused = 2, kConnectionLost = 3, kNoConnection = 4, kOnDisk = 5;
} // namespace

// Rebuilds all tiles from the folder, the stored states and the running download. Without a
// running download, the default Running value is passed.
void KestrovaWindow::refreshExampleTiles()
{
    if (mainView == nullptr)
        return;
    KesExamples::Running running;
    if (services.exampleDownload != nullptr)
    {
        const auto snapshot = services.exampleDownload->read();
        if (snapshot.state == KesExampleDownload::running)
            running = { services.exampleIndex, snapshot.received, snapshot.fileNumber };
    }
    // pollExampleDownload() compares against this to see whether the tiles are out of date.
    services.shownExampleRun = running;
    std::vector<KesExampleTiles::Tile> shown;
    for (const auto& tile : KesExamples::tiles (services.examplesFolder, services.exampleStates, running))
        shown.push_back ({ tile.title, tile.line, tile.hoverLine, tile.sizeText, static_cast<KesExampleTiles::State> (tile.state),
                           static_cast<KesExampleTiles::Icon> (tile.icon), tile.progress });
    mainView->assistantView().setExampleTiles (std::move (shown));
}

// Only the kind "fulltrack" loads as one mix; any other kind loads as stems.
void KestrovaWindow::loadExample (const KesExamples::Example& example)
{
    beginLoad (KesAppPresentation::normaliseStemInput ({ KesExamples::folderFor (services.examplesFolder, example).getFullPathName() }),
               example.kind == "fulltrack" ? KesAudioLoader::Mode::fullMix : KesAudioLoader::Mode::stems);
}

// While a download object exists, every choice is ignored, even of an example already on disk. The
// object stays until pollExampleDownload() has seen its end.
void KestrovaWindow::chooseExample (int index)
{
    const auto& all = KesExamples::catalogue();
    if (services.examplesFolder == juce::File() || index < 0 || index >= static_cast<int> (all.size()) || services.exampleDownload != nullptr)
        return;
    const auto& example = all[static_cast<std::size_t> (index)];
    if (! example.available)
        return;
    if (KesExamples::isOnDisk (services.examplesFolder, example))
    {
        loadExample (example);
        return;
    }
    (void) services.examplesFolder.createDirectory();
    // Must be set before the refresh below, which reads it to decide which tile shows the
    // progress.
    services.exampleIndex = index;
    services.exampleDownload = std::make_unique<KesExampleDownload> (services.examplesFolder, example, downloadServer());
    services.exampleDownload->start();
    refreshExampleTiles();
}

// Only asks the download to stop. The object is released and the paused state stored by a later
// poll.
void KestrovaWindow::cancelExampleDownload()
{
    if (services.exampleDownload != nullptr)
        services.exampleDownload->cancel();
}

// Called again and again: it does nothing without a download, refreshes on progress, and handles
// the end once.
void KestrovaWindow::pollExampleDownload()
{
    if (services.exampleDownload == nullptr)
        return;
    const auto snapshot = services.exampleDownload->read();
    if (snapshot.state == KesExampleDownload::running)
    {
        // The tiles, and the disk behind them, are looked at again only when the download has moved on.
        if (services.exampleIndex != services.shownExampleRun.index || snapshot.received != services.shownExampleRun.received || snapshot.fileNumber != services.shownExampleRun.fileNumber)
            refreshExampleTiles();
        return;
    }
    // The snapshot was taken before this and is still used below. Releasing the object first lets
    // a new example be chosen again.
    services.exampleDownload.reset();
    // Takes the index and leaves -1 behind, so no example counts as downloading any more.
    const int index = std::exchange (services.exampleIndex, -1);
    if (index < 0 || index >= static_cast<int> (services.exampleStates.size()))
        return refreshExampleTiles();
    auto& stored = services.exampleStates[static_cast<std::size_t> (index)];
    if (snapshot.state == KesExampleDownload::finished)
        stored = kOnDisk;
    else if (snapshot.state == KesExampleDownload::cancelled)
        stored = kPaused;
    else
        stored = snapshot.noData ? kNoConnection : kConnectionLost;
    // The new state is stored first, so the tiles already show it when the load of a finished
    // example begins.
    refreshExampleTiles();
    if (snapshot.state == KesExampleDownload::finished)
        loadExample (KesExamples::catalogue()[static_cast<std::size_t> (index)]);
}
