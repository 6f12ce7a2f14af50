/*
 * Checks the example catalogue with its texts and addresses, the tile states worked out from disk,
 * stored states and a running download, and the download itself against a local HTTP server. A
 * download collects files in a hidden part folder, and the finished set takes the place of the
 * example's folder. The tests start it, poll read() until the state leaves running, then look at
 * the folders. ExampleServer records the requested paths, which shows what a resumed download
 * fetches again.
 */
#include "services/KesExamples.h"
#include "services/KesExampleDownload.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using kestro::test::LocalHttpServer;

TEST (KesExamples, SizeTextsAddressesAndCatalogue)
{
    struct Case
    {
        juce::int64 bytes;
        const char* text;
    };
    // Sizes count in decimal megabytes: 999999 bytes is still below one, and 6423680 gives 6. Zero
    // and negative sizes give a dash.
    for (const auto& c : { Case{ 0, "-" }, Case{ -5, "-" }, Case{ 1, "< 1 MB" }, Case{ 999999, "< 1 MB" }, Case{ 1000000, "1 MB" },
                           Case{ 6423680, "6 MB" }, Case{ 289487724, "289 MB" }, Case{ 96067472, "96 MB" } })
        EXPECT_EQ (KesExamples::sizeText (c.bytes), c.text) << c.bytes;

    const auto& all = KesExamples::catalogue();
    ASSERT_EQ (all.size(), 3u);
    // fromUTF8 is needed because the middle dot is the two bytes c2 b7. The space after it also
    // ends the hex escape, which would otherwise take in the digits that follow.
    EXPECT_EQ (all[0].facts, juce::String::fromUTF8 ("Quellbrook \xc2\xb7 10 loops \xc2\xb7 120 BPM \xc2\xb7 8 bars"));
    EXPECT_EQ (all[1].facts, juce::String::fromUTF8 ("Sorvinel \xc2\xb7 21 tracks \xc2\xb7 126 BPM \xc2\xb7 5:46"));
    EXPECT_EQ (all[2].facts, juce::String::fromUTF8 ("Brannoway \xc2\xb7 one file \xc2\xb7 6:02"));
    EXPECT_EQ (all[0].files.size(), 10);
    EXPECT_EQ (all[1].files.size(), 21);
    EXPECT_EQ (all[2].files.size(), 1);
    EXPECT_EQ (KesExamples::byId ("stems-sorvinel")->label, "Example stems");
    EXPECT_FALSE (KesExamples::byId ("nope").has_value());

    KesExamples::Example e{ "stems", "x", "", "my id", { "a b.wav" }, 10, true };
    EXPECT_EQ (KesExamples::urlFor ("http://h/downloads/kestrova", e, "a b.wav"), "http://h/downloads/kestrova/my%20id/a%20b.wav");
    // A trailing slash on the base is not doubled, and the slash inside the name becomes %2F, so
    // ../x stays one path segment below the example's id.
    EXPECT_EQ (KesExamples::urlFor ("http://h/d/", e, "../x"), "http://h/d/my%20id/..%2Fx");
    EXPECT_EQ (KesExamples::partFolderFor (juce::File ("/tmp/ex"), e).getFileName(), ".my id.part");
}

TEST (KesExamples, TileStates)
{
    kestro::test::TempFolder temp;
    EXPECT_TRUE (KesExamples::tiles ({}, {}, {}).empty());
    const auto& all = KesExamples::catalogue();
    // The full track is on disk; the loops have one of ten files in their part folder.
    ASSERT_TRUE (KesExamples::folderFor (temp.folder(), all[2]).getChildFile (all[2].files[0]).create().wasOk());
    ASSERT_TRUE (KesExamples::folderFor (temp.folder(), all[2]).getChildFile (all[2].files[0]).replaceWithText ("x"));
    ASSERT_TRUE (KesExamples::partFolderFor (temp.folder(), all[0]).getChildFile (all[0].files[0]).create().wasOk());
    ASSERT_TRUE (KesExamples::partFolderFor (temp.folder(), all[0]).getChildFile (all[0].files[0]).replaceWithText ("x"));

    struct Case
    {
        // One stored state per catalogue entry, in catalogue order. A running download overrides
        // it for its own entry, and files on disk do so for the third.
        std::vector<int> stored;
        KesExamples::Running running;
        int loopsState, stemsState;
        const char* loopsSize;
        const char* loopsHover;
        double loopsProgress;
    };
    // A paused or failed tile measures progress in files, one of ten giving 0.1, while a running
    // one uses bytes: 3211840 of 6423680 is 0.5. In the first row the stored state is 0, so the
    // file in the part folder does not show. A running file number of 0 is still worded as file 1.
    const std::vector<Case> cases = {
        { { 0, 0, 0 }, {}, 0, 0, "6 MB", "", 0.0 },
        { { 2, 4, 0 }, {}, 2, 4, "6 MB", "Paused. Click to resume.", 0.1 },
        { { 3, 0, 0 }, {}, 3, 0, "6 MB", "Connection lost. Click to resume.", 0.1 },
        { { 0, 0, 0 }, { 0, 3211840, 4 }, 1, 0, "3 of 6 MB", "Downloading 4 of 10 files", 0.5 },
        { { 0, 0, 0 }, { 0, 0, 0 }, 1, 0, "- of 6 MB", "Downloading 1 of 10 files", 0.0 },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& c = cases[i];
        const auto tiles = KesExamples::tiles (temp.folder(), c.stored, c.running);
        ASSERT_EQ (tiles.size(), 3u);
        EXPECT_EQ (tiles[0].state, c.loopsState);
        EXPECT_EQ (tiles[0].icon, 1);
        EXPECT_EQ (tiles[0].sizeText, c.loopsSize);
        EXPECT_EQ (tiles[0].hoverLine, c.loopsHover);
        EXPECT_NEAR (tiles[0].progress, c.loopsProgress, 1e-9);
        EXPECT_EQ (tiles[1].state, c.stemsState);
        EXPECT_EQ (tiles[1].icon, 0);
        EXPECT_EQ (tiles[2].state, 5);
        EXPECT_EQ (tiles[2].icon, 2);
        EXPECT_EQ (tiles[2].sizeText, "on disk");
        EXPECT_EQ (tiles[2].hoverLine, "Load these 1 files");
    }
}

/** Serves files of an example; a file named in `cut` announces more than it sends. */
struct ExampleServer
{
    std::mutex lock;
    std::vector<std::string> asked;
    std::string cut;
    // Declared last so that the lock, the list and the name exist before the handler can run and
    // outlive the server on destruction.
    LocalHttpServer server{ [this] (const std::string& path)
                            {
                                const std::lock_guard<std::mutex> guard (lock);
                                asked.push_back (path);
                                const auto name = path.substr (path.rfind ('/') + 1);
                                LocalHttpServer::Reply reply{ 200, "data of " + name };
                                // For b.wav the body is 13 bytes but 113 are announced, so the
                                // transfer ends short.
                                if (name == cut)
                                    reply.announcedLength = static_cast<long long> (reply.body.size() + 100);
                                return reply;
                            } };
};

// After 20 seconds it returns a snapshot that still says running, so a stuck download fails the
// caller's state check.
KesExampleDownload::Snapshot runToEnd (KesExampleDownload& download)
{
    download.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (download.read().state == KesExampleDownload::running && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    return download.read();
}

TEST (KesExampleDownload, ResumesByWholeFilesAfterACutAndKeepsTheOldFolderOnFailure)
{
    kestro::test::TempFolder temp;
    const KesExamples::Example e{ "stems", "Test", "", "test-ex", { "a.wav", "b.wav", "c.wav" }, 60, true };
    const auto final = KesExamples::folderFor (temp.folder(), e);
    // A file the example does not list stands for an earlier folder; it must survive the failed
    // run and vanish after the good one.
    ASSERT_TRUE (final.getChildFile ("old.wav").create().wasOk());
    ExampleServer serve;
    serve.cut = "b.wav";
    {
        // The block ends this download's life before the server's cut and asked are changed for
        // the second run.
        KesExampleDownload download (temp.folder(), e, serve.server.base());
        const auto s = runToEnd (download);
        EXPECT_EQ (s.state, KesExampleDownload::failed);
        EXPECT_FALSE (s.noData);
        EXPECT_EQ (s.fileNumber, 2);
    }
    const auto part = KesExamples::partFolderFor (temp.folder(), e);
    EXPECT_TRUE (part.getChildFile ("a.wav").existsAsFile());
    EXPECT_FALSE (part.getChildFile ("b.wav").exists());
    EXPECT_FALSE (part.getChildFile ("b.wav.tmp").exists());
    EXPECT_TRUE (final.getChildFile ("old.wav").existsAsFile()); // the old folder survives the failure

    serve.cut.clear();
    serve.asked.clear();
    {
        KesExampleDownload download (temp.folder(), e, serve.server.base());
        const auto s = runToEnd (download);
        EXPECT_EQ (s.state, KesExampleDownload::finished);
        // Each body is 13 characters, so three make 39. With a total of 60, received is 39: it
        // counts the real bytes and includes a.wav, which this run did not fetch.
        EXPECT_EQ (s.received, s.total - 60 + juce::String ("data of a.wav").length() * 3);
    }
    ASSERT_EQ (serve.asked.size(), 2u); // only the missing files
    EXPECT_EQ (serve.asked[0], "/downloads/kestrova/test-ex/b.wav");
    EXPECT_EQ (serve.asked[1], "/downloads/kestrova/test-ex/c.wav");
    EXPECT_TRUE (KesExamples::isOnDisk (temp.folder(), e));
    EXPECT_FALSE (final.getChildFile ("old.wav").exists());
    EXPECT_FALSE (part.exists());
    EXPECT_FALSE (temp.folder().getChildFile (".test-ex.alt").exists());
}

TEST (KesExampleDownload, ANeverReachedServerFailsWithNoDataAndACancelStopsAStall)
{
    kestro::test::TempFolder temp;
    const KesExamples::Example e{ "stems", "Test", "", "test-ex", { "a.wav" }, 10, true };
    {
        // Nothing normally listens on port 1 of the loopback address, so the connection fails
        // before a byte arrives.
        KesExampleDownload download (temp.folder(), e, "http://127.0.0.1:1");
        const auto s = runToEnd (download);
        EXPECT_EQ (s.state, KesExampleDownload::failed);
        EXPECT_TRUE (s.noData);
    }
    LocalHttpServer stall ([] (const std::string&)
                           { return LocalHttpServer::Reply{ 200, std::string (100, 'x'), -1, true }; });
    KesExampleDownload download (temp.folder(), e, stall.base());
    download.start();
    // Gives the request time to get under way, so that the cancel meets a transfer in progress.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    const auto start = std::chrono::steady_clock::now();
    download.cancel();
    // Gives up after 5 seconds, well past the 1 second checked below, so a slow cancel shows as a
    // failed expectation and not as an endless wait.
    while (download.read().state == KesExampleDownload::running && std::chrono::steady_clock::now() - start < std::chrono::seconds (5))
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    EXPECT_LT (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_EQ (download.read().state, KesExampleDownload::cancelled);
    EXPECT_FALSE (KesExamples::partFolderFor (temp.folder(), e).getChildFile ("a.wav.tmp").exists());
}
} // namespace
