// The update check and the example songs of a desktop window against a local server: the box that
// offers a newer version (remembering a declined one), the installer dialog, the about overlay's own
// check, the example tiles with their download, cancel and load, and a stalled server that the
// window's close interrupts within a second.
#include "tests/window/ChromeWindowFixture.h"
#include "tests/window/KestrovaProcess.h"
#include "ui/overlays/KesTourOverlay.h"
#include "ui/overlays/KesTourScript.h"

#include <atomic>

namespace
{
using kestro::test::ChromeWindow;
using kestro::test::linesStartingWith;
using kestro::test::LocalHttpServer;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;

constexpr int kCheckTimeoutMs = 5000;
// Allows for the one-second socket poll described at the check, plus half a second of slack.
constexpr double kStalledCloseMs = 1500.0;
constexpr int kLoadTimeoutMs = 60000;
constexpr int kFullTrack = 2, kLoops = 0; // tile indices in catalogue order

// Builds the JSON the update check reads; "9.9" gives a document whose version is 9.9. The
// download entry is the same for every version, and the about overlay's test compares against it.
std::string versionDocument (const char* version)
{
    return std::string (R"({"version":")") + version + R"(","download":"https://example.org/kestrova"})";
}

// Starting rfind at position 0 makes it a prefix test. Whatever follows "t=" is accepted, so a
// changing value there does not matter.
bool isVersionRequest (const std::string& path)
{
    return path.rfind ("/downloads/kestrova/version.json?t=", 0) == 0;
}

// A server whose answers the test changes while it runs.
struct Server
{
    // Until a test sets its own answer, every path gets a 404.
    std::function<LocalHttpServer::Reply (const std::string&)> answer = [] (const std::string&)
    { return LocalHttpServer::Reply{ 404, "" }; };
    // Atomic so that requests can be counted on another thread than the test's. It is not reset
    // between windows, so tests that open several compare with an earlier count or expect the
    // running total.
    std::atomic<int> versionRequests{ 0 };
    // Declared last on purpose: the handler uses answer and versionRequests through this, so both
    // must exist before the server starts and outlive it. The captured pointer also ties the
    // handler to this object's address, which stays fixed because the fixture holds the Server by
    // unique_ptr.
    LocalHttpServer http{ [this] (const std::string& path)
                          {
                              // Counted before the answer is produced, so a raised count means the
                              // request arrived, not that the window has handled the reply. Tests
                              // pump messages for a while after seeing it.
                              if (isVersionRequest (path))
                                  ++versionRequests;
                              return answer (path);
                          },
                          256 };
};

class UpdateWindow : public ChromeWindow
{
protected:
    // The tour of a first run holds the check back; these windows start as a later run does.
    void SetUp() override
    {
        // Overriding SetUp means no inherited SetUp runs, so each test opens its own window. The
        // settings object is named because KesTourSeen takes a pointer to it, which has to stay
        // valid during the call.
        const KesSettings stored (folder.file ("data"));
        KesTourSeen (&stored).finished (true);
    }

    // The answer is in place before the window opens, because the check at start runs without
    // being asked. Loops close their window at the end of each pass, so no window is sending
    // requests while the answer is swapped.
    void openWith (std::function<LocalHttpServer::Reply (const std::string&)> answer)
    {
        server->answer = std::move (answer);
        open (server->http.base());
    }

    // Returns a snapshot; call it again to see a new state or progress.
    std::vector<KesExampleTiles::Tile> tiles() { return main().assistantView().getExampleTiles().getTiles(); }
    // The index is not checked, so it has to be one of the catalogue's tiles.
    KesExampleTiles::State stateOf (int tile) { return tiles()[static_cast<std::size_t> (tile)].state; }

    // The server serves one connection at a time: a stalled answer holds it until it is replaced.
    std::unique_ptr<Server> server = std::make_unique<Server>();
};
} // namespace

TEST_F (UpdateWindow, ANewerVersionIsOfferedOnceAndADeclinedOneIsNotOfferedAgain)
{
    openWith ([] (const std::string& path)
              { return isVersionRequest (path) ? LocalHttpServer::Reply{ 200, versionDocument ("9.9") } : LocalHttpServer::Reply{ 404, "" }; });
    // Remembers the log's length so that later comparisons see only lines added from here on.
    const int before = log.lines().size();
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! boxes->questions.isEmpty(); },
                            kCheckTimeoutMs));
    EXPECT_EQ (boxes->questions.joinIntoString ("\n"), "Update available | Kestrova 9.9 is available. Download it now? | Download | Not now");
    // The box counts as declined because answerYes was not set, and declining stores the offered
    // version.
    EXPECT_EQ (settings().getDismissedUpdateVersion(), "9.9");
    EXPECT_EQ (linesStartingWith (log.lines(), before, "User | ").joinIntoString ("\n"), "User | update answered | not now");
    pumpMessages (200);
    EXPECT_EQ (server->versionRequests.load(), 1) << "one check in the window's life";

    window.reset();
    open (server->http.base());
    // The count runs on from the first window, so 2 means one check for each window. It also shows
    // that the second window did ask, and that the silence below comes from the stored version and
    // not from a missing check.
    EXPECT_TRUE (pumpUntil ([this]
                            { return server->versionRequests.load() == 2; },
                            kCheckTimeoutMs));
    pumpMessages (300);
    EXPECT_TRUE (boxes->questions.isEmpty()) << "the declined version stays quiet";
}

TEST_F (UpdateWindow, TheCheckWaitsWhileTheTourIsShowing)
{
    server->answer = [] (const std::string& path)
    { return isVersionRequest (path) ? LocalHttpServer::Reply{ 200, versionDocument ("9.9") } : LocalHttpServer::Reply{ 404, "" }; };
    // A first run on a fresh data folder: the tour starts and the check must not cover it.
    window = std::make_unique<KestrovaWindow> (KesStartValues{}, KesPaths{ folder.file ("first run") });
    // Set before any messages are pumped, so a check that did start would reach the local server
    // and be counted.
    window->useDownloadServer (server->http.base(), folder.file ("Downloads"));
    auto recording = std::make_unique<kestro::test::RecordingBoxes>();
    // The raw pointer is taken before the move. The window owns the boxes afterwards, so the
    // pointer must not be used once the window is gone.
    boxes = recording.get();
    window->setBoxes (std::move (recording));
    ASSERT_TRUE (pumpUntil ([this]
                            { return main().tourOverlay().isRunning(); },
                            kCheckTimeoutMs));
    pumpMessages (500);
    // Three separate signs of a held check: no request arrived, no check object exists, and no box
    // was asked.
    EXPECT_EQ (server->versionRequests.load(), 0);
    EXPECT_EQ (window->runningUpdateCheck(), nullptr);
    EXPECT_TRUE (boxes->questions.isEmpty());

    // Ending the tour releases the held check without a restart, and it then asks the server
    // exactly once.
    main().tourOverlay().skip();
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! boxes->questions.isEmpty(); },
                            kCheckTimeoutMs));
    EXPECT_EQ (server->versionRequests.load(), 1);
}

TEST_F (UpdateWindow, NoBoxForTheSameVersionOrAFailedCheck)
{
    struct Case
    {
        const char* name;
        LocalHttpServer::Reply reply;
        // Whether the log should gain a failure line. A reply that arrives but holds no version
        // counts as a failure just like a 404, while an equal or older version is a normal, silent
        // result.
        bool failedLine;
    };
    const Case cases[] = {
        { "the running version", { 200, versionDocument ("1.0.3") }, false },
        { "an older version", { 200, versionDocument ("0.9") }, false },
        { "not found", { 404, "" }, true },
        { "no version document", { 200, "<html></html>" }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int before = log.lines().size();
        const int requests = server->versionRequests.load();
        // The handler keeps its own copy, so it does not refer to the loop's variables.
        const auto reply = c.reply;
        openWith ([reply] (const std::string&)
                  { return reply; });
        // Compared with the count before this pass: the second case starts at 1 and waits for 2.
        ASSERT_TRUE (pumpUntil ([&]
                                { return server->versionRequests.load() > requests; },
                                kCheckTimeoutMs));
        pumpMessages (300);
        EXPECT_TRUE (boxes->questions.isEmpty());
        // Looks only at lines logged during this pass, so a failure from an earlier case is not
        // counted again.
        EXPECT_EQ (linesStartingWith (log.lines(), before, "Start | update check failed").size(), c.failedLine ? 1 : 0);
        window.reset();
    }
}

TEST_F (UpdateWindow, DownloadOpensTheInstallerDialogWhichRevealsTheFinishedFile)
{
    const std::string installer (5000, 'i');
    openWith ([installer] (const std::string& path)
              {
                  if (isVersionRequest (path))
                      return LocalHttpServer::Reply{ 200, versionDocument ("9.9") };
                  // The offered version 9.9 is part of the file name. A request for any other name
                  // gets a 404, and then no finished file would be revealed.
                  if (path == "/downloads/kestrova/Kestrova_V9.9_macOS.dmg")
                      return LocalHttpServer::Reply{ 200, installer };
                  return LocalHttpServer::Reply{ 404, "" }; });
    // Set before the first pump, since the question is asked while messages are pumped.
    boxes->answerYes = true;
    ASSERT_TRUE (pumpUntil ([this]
                            { return window->updateDialog() != nullptr; },
                            kCheckTimeoutMs));
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! boxes->revealed.isEmpty(); },
                            kCheckTimeoutMs));
    const auto file = folder.file ("Downloads").getChildFile ("Kestrova_V9.9_macOS.dmg");
    EXPECT_EQ (boxes->revealed.joinIntoString (","), file.getFullPathName());
    // The whole body has to arrive: 5000 bytes here.
    EXPECT_EQ (file.getSize(), static_cast<juce::int64> (installer.size()));
    // The dialog still exists after the download but is no longer active.
    EXPECT_FALSE (window->updateDialog()->isActive());
    EXPECT_TRUE (linesStartingWith (log.lines(), 0, "User | ").contains ("User | update answered | download"));
    // Accepting stores no declined version, unlike answering "not now".
    EXPECT_TRUE (settings().getDismissedUpdateVersion().isEmpty());
}

TEST_F (UpdateWindow, TheAboutOverlaysCheckShowsItsResultText)
{
    struct Case
    {
        const char* name;
        LocalHttpServer::Reply reply;
        const char* text;
        bool download;
    };
    const Case cases[] = {
        { "newer", { 200, versionDocument ("9.9") }, "Version 9.9 is available.", true },
        { "same", { 200, versionDocument ("1.0.3") }, "Kestrova is up to date.", false },
        { "failed", { 500, "" }, "Could not check for updates.", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reply = c.reply;
        openWith ([reply] (const std::string& path)
                  { return isVersionRequest (path) ? reply : LocalHttpServer::Reply{ 404, "" }; });
        // Let the check at start answer first, and decline anything it offers.
        const int requests = server->versionRequests.load();
        ASSERT_TRUE (pumpUntil ([&]
                                { return server->versionRequests.load() > requests; },
                                kCheckTimeoutMs));
        // The count rises before the reply is handled, so this gives the first check time to
        // finish before the overlay starts its own.
        pumpMessages (200);
        window->openAbout();
        auto& about = main().aboutWindow();
        // In the "newer" case the check at start has just had 9.9 declined, yet the overlay still
        // has to report it. A check the user asks for does not honour the remembered refusal.
        about.updateButton().onClick();
        EXPECT_TRUE (pumpUntil ([&]
                                { return about.getResultText() == c.text; },
                                kCheckTimeoutMs))
            << about.getResultText();
        EXPECT_EQ (about.downloadButton().isVisible(), c.download);
        if (c.download)
        {
            EXPECT_EQ (about.getDownloadUrl(), "https://example.org/kestrova");
        }
        window.reset();
    }
}

TEST_F (UpdateWindow, AStalledServerIsInterruptedByTheWindowsCloseWithinASecond)
{
    enum class Stalls
    {
        updateCheck,
        installer,
        exampleSong
    };
    for (const auto stalls : { Stalls::updateCheck, Stalls::installer, Stalls::exampleSong })
    {
        SCOPED_TRACE (static_cast<int> (stalls));
        // A fresh server for each pass, because the previous one may still be held by its stalled
        // answer. The window that used it was closed at the end of that pass.
        server = std::make_unique<Server>();
        openWith ([stalls] (const std::string& path)
                  {
                      // For the update check case the version request falls through to the
                      // stalling reply. In the other two it is answered, so the stall hits the
                      // later download.
                      if (isVersionRequest (path) && stalls != Stalls::updateCheck)
                          return LocalHttpServer::Reply{ 200, versionDocument ("9.9") };
                      return LocalHttpServer::Reply{ 200, std::string (4096, 'x'), 1 << 20, true }; });
        boxes->answerYes = true; // the installer case downloads what the check at start offers
        if (stalls == Stalls::installer)
        {
            // The dialog must be active as well as open, so that the close interrupts a running
            // download.
            ASSERT_TRUE (pumpUntil ([this]
                                    { return window->updateDialog() != nullptr && window->updateDialog()->isActive(); },
                                    kCheckTimeoutMs));
        }
        if (stalls == Stalls::exampleSong)
        {
            main().assistantView().onExampleChosen (kLoops);
            EXPECT_TRUE (window->exampleDownloadRunning());
        }
        pumpMessages (300); // the request is under way and stalls
        if (stalls == Stalls::updateCheck)
        {
            // The check still exists after the pump, so it really is stalled when the window
            // closes.
            EXPECT_NE (window->runningUpdateCheck(), nullptr);
        }
        // Only the destruction of the window is timed, not the set-up before it.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        window.reset();
        // Usually a few tens of milliseconds; the framework's web stream polls its socket once a second,
        // so a read it was in when told to stop can hold the close up to that poll on a busy machine.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, kStalledCloseMs);
    }
}

TEST_F (UpdateWindow, ExampleTilesDownloadShowProgressAndLoadTheFinishedSong)
{
    const auto mix = folder.file ("mix.wav");
    // A real audio file is needed because the finished download is loaded as a song straight away.
    ASSERT_TRUE (kestro::test::writeSongMix (mix, 16, 3));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (mix.loadFileAsData (bytes));
    // Built with an explicit size, since audio data can contain zero bytes and a string made from
    // the pointer alone would end at the first one.
    const std::string body (static_cast<const char*> (bytes.getData()), bytes.getSize());
    std::atomic<int> fileRequests{ 0 };
    openWith ([body, &fileRequests] (const std::string& path)
              {
                  if (path == "/downloads/kestrova/fulltrack-brannoway/fulltrack-brannoway-01.wav")
                  {
                      ++fileRequests;
                      return LocalHttpServer::Reply{ 200, body };
                  }
                  return LocalHttpServer::Reply{ 404, "" }; });

    // Fatal on a wrong count, because kFullTrack is index 2 and is used on the list below.
    ASSERT_EQ (tiles().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (stateOf (i), KesExampleTiles::State::notDownloaded) << i;
    // Ties the index to the right tile, so a reordered catalogue fails here and not in the
    // download steps.
    EXPECT_EQ (tiles()[kFullTrack].icon, KesExampleTiles::Icon::fullTrack);

    const int before = log.lines().size();
    main().assistantView().onExampleChosen (kFullTrack);
    // Nothing has been pumped since the choice, so the download and the tile's new state have to
    // be set within the call.
    EXPECT_TRUE (window->exampleDownloadRunning());
    EXPECT_EQ (stateOf (kFullTrack), KesExampleTiles::State::downloading);
    main().assistantView().onExampleChosen (kLoops);
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! window->exampleDownloadRunning(); },
                            kCheckTimeoutMs));
    EXPECT_EQ (stateOf (kFullTrack), KesExampleTiles::State::onDisk);
    EXPECT_EQ (stateOf (kLoops), KesExampleTiles::State::notDownloaded) << "a second choice while one downloads does nothing";
    EXPECT_TRUE (window->getExamplesFolder().getChildFile ("fulltrack-brannoway").getChildFile ("fulltrack-brannoway-01.wav").existsAsFile());
    EXPECT_TRUE (window->isLoading()) << "the finished example loads at once";
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading(); },
                            kLoadTimeoutMs));
    EXPECT_TRUE (window->getTitle().contains ("brannoway")) << window->getTitle();

    // On disk, the tile loads again without fetching.
    main().assistantView().onExampleChosen (kFullTrack);
    EXPECT_TRUE (window->isLoading());
    EXPECT_FALSE (window->exampleDownloadRunning());
    // Still one request in total after the second choice of this tile, so the song came from disk.
    EXPECT_EQ (fileRequests.load(), 1);
    EXPECT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading(); },
                            kLoadTimeoutMs));
    const auto user = linesStartingWith (log.lines(), before, "User | ");
    // The ignored choice of tile 0 is logged too: the line records what the user did, not whether
    // it had an effect.
    EXPECT_EQ (user.joinIntoString ("\n"), "User | example chosen | 2\nUser | example chosen | 0\nUser | example chosen | 2");
}

TEST_F (UpdateWindow, AnEndedDownloadLeavesItsTileResumable)
{
    struct Case
    {
        const char* name;
        // The first flag lets file 01 arrive; the second makes file 02 stall until the test
        // cancels. With both false the very first file gets a 404, which gives noConnection. With
        // only the first set, file 02 gets the 404 after one file has arrived, which gives
        // connectionLost.
        bool firstFileArrives;
        bool stallThenCancel;
        KesExampleTiles::State state;
    };
    const Case cases[] = {
        { "no connection", false, false, KesExampleTiles::State::noConnection },
        { "connection lost after a file", true, false, KesExampleTiles::State::connectionLost },
        { "cancelled", true, true, KesExampleTiles::State::paused },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const bool first = c.firstFileArrives, stall = c.stallThenCancel;
        openWith ([first, stall] (const std::string& path)
                  {
                      if (path.find ("loops-quellbrook-01.wav") != std::string::npos && first)
                          return LocalHttpServer::Reply{ 200, std::string (2000, 'a') };
                      if (path.find ("loops-quellbrook-02.wav") != std::string::npos && stall)
                          return LocalHttpServer::Reply{ 200, std::string (100, 'b'), 1000, true };
                      return LocalHttpServer::Reply{ 404, "" }; });
        main().assistantView().onExampleChosen (kLoops);
        if (stall)
        {
            // Waiting for the second file means the first is complete. Cancelling sooner could
            // leave no finished file, and the progress checked below would not be reached.
            ASSERT_TRUE (pumpUntil ([this]
                                    { return tiles()[kLoops].hoverLine.contains ("2 of 10"); },
                                    kCheckTimeoutMs))
                << tiles()[kLoops].hoverLine;
            main().assistantView().onExampleCancelled (kLoops);
        }
        EXPECT_TRUE (pumpUntil ([this]
                                { return ! window->exampleDownloadRunning(); },
                                kCheckTimeoutMs));
        EXPECT_EQ (stateOf (kLoops), c.state);
        // Progress counts whole files: one of ten gives 0.1. In the cancelled case the 100 bytes
        // received of file 02 add nothing. The tolerance only covers floating-point rounding.
        if (first)
        {
            EXPECT_NEAR (tiles()[kLoops].progress, c.state == KesExampleTiles::State::noConnection ? 0.0 : 0.1, 1e-9) << "one of ten files kept";
        }
        window.reset();
    }
}

TEST (KestrovaWindowUpdates, ReportModeRunsNoCheck)
{
    kestro::test::TempFolder folder;
    KesStartValues start;
    // A report path is what puts the window into report mode.
    start.reportPath = folder.file ("report.json").getFullPathName();
    // Declared after the folder, so it is destroyed first, while its data folder still exists.
    KestrovaWindow window (start, KesPaths{ folder.file ("data") });
    // A loopback address, so a check started by mistake would not leave the machine.
    window.useDownloadServer ("http://127.0.0.1:9");
    // Gives a check time to start; without it, finding none would say little.
    pumpMessages (200);
    EXPECT_EQ (window.runningUpdateCheck(), nullptr);
    // An empty File means that this mode has no examples folder at all.
    EXPECT_TRUE (window.getExamplesFolder() == juce::File());
}
