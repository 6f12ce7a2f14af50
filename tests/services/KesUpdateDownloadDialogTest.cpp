/*
 * Runs KesUpdateDownloadDialog and UpdateCheck against a local HTTP server and checks what they
 * report. The dialog gets the server's base address, a temporary download folder and two callbacks
 * through its options, and the callbacks record into Seen instead of opening anything. Outcomes
 * arrive while the test pumps messages, so each wait is a pump with a time limit. Success, failure
 * and cancelling are told apart by what was revealed, which pages were requested and what is left
 * in the folder.
 */
#include "services/KesUpdateDownloadDialog.h"

#include "tests/support/GuiEvents.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using kestro::test::LocalHttpServer;

// The callbacks from optionsFor hold a reference to this, so it must be declared before the
// dialog: locals are destroyed in reverse order, and the dialog has to go first.
struct Seen
{
    juce::Array<juce::File> revealed;
    juce::StringArray pages;
};

KesUpdateDownloadDialog::Options optionsFor (const std::string& base, const juce::File& downloads, Seen& seen)
{
    // The values are matched to the option fields by position. toString (false) leaves out any
    // query parameters, so pages holds the bare address.
    return { base, downloads, [&seen] (const juce::File& f)
             { seen.revealed.add (f); },
             [&seen] (const juce::URL& u)
             { seen.pages.add (u.toString (false)); } };
}

TEST (KesUpdateDownloadDialog, SavesBesideAnExistingInstallerAndOnlyRevealsIt)
{
    const std::string body (100000, 'd');
    // Declared before the server because its handler writes here; it is read once the dialog has
    // finished.
    std::string asked;
    LocalHttpServer server ([&] (const std::string& path)
                            {
        asked = path;
        return LocalHttpServer::Reply { 200, body }; });
    kestro::test::TempFolder temp;
    const auto old = temp.file ("Kestrova_V2.1_macOS.dmg");
    ASSERT_TRUE (old.replaceWithText ("old"));
    Seen seen;
    KesUpdateDownloadDialog dialog ("2.1", "https://example.com/get", nullptr, optionsFor (server.base(), temp.folder(), seen));
    ASSERT_NE (dialog.getBox(), nullptr);
    EXPECT_EQ (dialog.getBox()->getName(), "Update available");
    ASSERT_TRUE (kestro::test::pumpUntil ([&]
                                          { return ! dialog.isActive(); },
                                          10000));
    EXPECT_EQ (asked, "/downloads/kestrova/Kestrova_V2.1_macOS.dmg");
    ASSERT_EQ (seen.revealed.size(), 1);
    // The name was taken, so the new file gets a number and the old installer keeps its content.
    EXPECT_EQ (seen.revealed[0].getFileName(), "Kestrova_V2.1_macOS (2).dmg");
    EXPECT_EQ (seen.revealed[0].getSize(), static_cast<juce::int64> (body.size()));
    EXPECT_EQ (old.loadFileAsString(), "old");
    EXPECT_TRUE (seen.pages.isEmpty());
}

TEST (KesUpdateDownloadDialog, AFailedDownloadOpensThePageAndAnUnreadableVersionOpensItAtOnce)
{
    LocalHttpServer server ([] (const std::string&)
                            { return LocalHttpServer::Reply{ 404, "no" }; });
    kestro::test::TempFolder temp;
    Seen seen;
    {
        // The block ends this dialog before the second one starts, as both record into the same
        // Seen.
        KesUpdateDownloadDialog dialog ("2.1", "https://example.com/get", nullptr, optionsFor (server.base(), temp.folder(), seen));
        ASSERT_TRUE (kestro::test::pumpUntil ([&]
                                              { return ! dialog.isActive(); },
                                              10000));
    }
    EXPECT_EQ (seen.pages, juce::StringArray ({ "https://example.com/get" }));
    // No file name can be formed from \"2.x\", so the page is requested during construction: no
    // messages are pumped before the checks, and the count goes from 1 to 2.
    KesUpdateDownloadDialog unreadable ("2.x", "https://example.com/get", nullptr, optionsFor (server.base(), temp.folder(), seen));
    EXPECT_FALSE (unreadable.isActive());
    EXPECT_EQ (seen.pages.size(), 2);
    EXPECT_TRUE (seen.revealed.isEmpty());
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST (KesUpdateDownloadDialog, EscapeStopsAStalledDownloadWithinASecondAndLeavesNoPartFile)
{
    LocalHttpServer server ([] (const std::string&)
                            { return LocalHttpServer::Reply{ 200, std::string (1000, 'x'), -1, true }; });
    kestro::test::TempFolder temp;
    Seen seen;
    KesUpdateDownloadDialog dialog ("2.1", "https://example.com/get", nullptr, optionsFor (server.base(), temp.folder(), seen));
    // Gives the download time to begin, so that Escape interrupts a running transfer.
    kestro::test::pumpMessages (200);
    ASSERT_NE (dialog.getBox(), nullptr);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Called through Component, where keyPressed is public; the key reaches the box without
    // needing keyboard focus.
    EXPECT_TRUE (static_cast<juce::Component*> (dialog.getBox())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (kestro::test::pumpUntil ([&]
                                          { return ! dialog.isActive(); },
                                          5000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    // Cancelling is not a failure, so the page that a 404 would open stays closed.
    EXPECT_TRUE (seen.pages.isEmpty());
    EXPECT_TRUE (seen.revealed.isEmpty());
    EXPECT_EQ (temp.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}
} // namespace

namespace
{
TEST (UpdateCheckThread, CallsBackOnTheMessageThreadAndNotAfterItIsDestroyed)
{
    LocalHttpServer server ([] (const std::string&)
                            { return LocalHttpServer::Reply{ 200, R"({"version":"9.1","download":"https://example.com/get"})" }; });
    std::optional<UpdateCheck::Result> got;
    bool onMessageThread = false;
    UpdateCheck check (
        "1.0", [&] (UpdateCheck::Result r)
        {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        got = r; },
        server.base());
    ASSERT_TRUE (kestro::test::pumpUntil ([&]
                                          { return got.has_value(); },
                                          10000));
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (got->status, 2);
    EXPECT_EQ (got->version, "9.1");

    LocalHttpServer stall ([] (const std::string&)
                           { return LocalHttpServer::Reply{ 200, std::string (100, ' '), -1, true }; });
    bool called = false;
    // Held by pointer so the test can choose the moment of destruction, while the reply is still
    // pending.
    auto stalled = std::make_unique<UpdateCheck> (
        "1.0", [&] (UpdateCheck::Result)
        { called = true; },
        stall.base());
    kestro::test::pumpMessages (200);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    stalled.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    // Pumping once more would deliver a callback that was already queued, so the check below
    // covers that case too.
    kestro::test::pumpMessages (100);
    EXPECT_FALSE (called);
}
} // namespace
